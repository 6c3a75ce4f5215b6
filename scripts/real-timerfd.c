/* Preloaded before libfaketime by scripts/test-dates. libfaketime rewrites the times given to
 * timerfd_settime, and turns an absolute "already due" monotonic time (which Asio's reactor
 * arms when a timer is due at once) into one that never fires, so a server under it stalls
 * until a socket wakes it. The monotonic clock is not faked there, so the timers go to the
 * kernel unchanged. */
#define _GNU_SOURCE
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

int timerfd_settime(int fd, int flags, const struct itimerspec* value, struct itimerspec* old) {
    return (int)syscall(SYS_timerfd_settime, fd, flags, value, old);
}

int timerfd_gettime(int fd, struct itimerspec* value) {
    return (int)syscall(SYS_timerfd_gettime, fd, value);
}
