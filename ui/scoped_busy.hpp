#pragma once

namespace velmora::ui {

// Sets a busy flag for as long as it lives, so that every way out of an action (its
// end, an early return, the task destroyed with its scene) clears it. Release clears it
// sooner, before the sequence hands over to the next one, which checks the flag.
class ScopedBusy {
  public:
    explicit ScopedBusy(bool& flag) : flag_(&flag) { *flag_ = true; }
    ~ScopedBusy() { Release(); }
    ScopedBusy(const ScopedBusy&) = delete;
    ScopedBusy& operator=(const ScopedBusy&) = delete;

    void Release() {
        if (flag_) *flag_ = false;
        flag_ = nullptr;
    }

  private:
    bool* flag_;
};

}  // namespace velmora::ui
