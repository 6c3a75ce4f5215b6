/*
 * Put files packets in a map by an unwrapped sequence number, and Next takes them out in that
 * order, both under one mutex. Measure sets the target depth that NextLocked compares with the
 * number of waiting packets. `next_` is the index to play next and counts only while `started_` is
 * true.
 */
#include "voice/room/jitter_buffer.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::voice {
namespace {

constexpr std::size_t kMaxPackets = 50;  // one second
constexpr int kMaxTargetFrames = 10;
constexpr int kSilentAfterFrames = 5;
constexpr double kFrameMs = 20.0;

}  // namespace

// Extends the 16-bit number by its signed distance from the highest index so far, which carries it
// over the wrap: after 65535, number 1 is 2 ahead and becomes 65537, while a late 65534 stays
// 65534.
std::int64_t JitterBuffer::Unwrap(std::uint16_t sequence) const {
    if (!any_) return sequence;
    const auto delta = static_cast<std::int16_t>(sequence - static_cast<std::uint16_t>(highest_));
    return highest_ + delta;
}

void JitterBuffer::Measure(std::uint32_t timestamp, Clock::time_point arrival) {
    if (lastArrival_) {
        // 48 ticks make a millisecond, and the signed difference stays right when the 32-bit
        // timestamp wraps.
        const double sent =
            static_cast<std::int32_t>(timestamp - lastArrival_->first) / 48.0;  // ms
        const double arrived =
            std::chrono::duration<double, std::milli>(arrival - lastArrival_->second).count();
        stats_.jitterMs += (std::abs(arrived - sent) - stats_.jitterMs) / 16.0;
    }
    lastArrival_ = {timestamp, arrival};
    // A jitter of 15 ms gives 30 / 20 = 1.5, rounded up to 2, plus 1: a target of 3 frames.
    stats_.targetFrames = std::clamp(
        1 + static_cast<int>(std::ceil(2 * stats_.jitterMs / kFrameMs)), 1, kMaxTargetFrames);
}

void JitterBuffer::Put(std::uint16_t sequence, std::uint32_t timestamp,
                       std::span<const std::uint8_t> opus, bool voiceActive,
                       Clock::time_point arrival) {
    std::lock_guard lock(mutex_);
    const std::int64_t index = Unwrap(sequence);
    // Only packets that move the highest index on are measured, so reordered ones do not count as
    // jitter.
    if (!any_ || index > highest_) {
        highest_ = index;
        Measure(timestamp, arrival);
    }
    any_ = true;
    if (started_ && index < next_) {
        ++stats_.late;
        return;
    }
    packets_[index] = Packet{{opus.begin(), opus.end()}, voiceActive};
    while (packets_.size() > kMaxPackets) packets_.erase(packets_.begin());
}

FrameSource JitterBuffer::Next(std::span<float> out) {
    std::lock_guard lock(mutex_);
    const FrameSource source = NextLocked(out);
    if (source == FrameSource::Silence) {
        // Silence before the first sound is no gap, and a run enters the statistics only once
        // sound returns.
        if (played_) ++silentRun_;
    } else {
        if (played_) stats_.longestGap = std::max(stats_.longestGap, silentRun_);
        played_ = true;
        silentRun_ = 0;
    }
    return source;
}

FrameSource JitterBuffer::NextLocked(std::span<float> out) {
    if (!started_) {
        if (packets_.empty()) {
            std::fill(out.begin(), out.end(), 0.0f);
            speaking_ = false;
            return FrameSource::Silence;
        }
        started_ = true;
        next_ = packets_.begin()->first;
        waiting_ = 0;
    }
    // Too much waits: skip the oldest frame to bring the delay back to the target.
    if (static_cast<int>(packets_.size()) > stats_.targetFrames + 2 &&
        packets_.begin()->first == next_) {
        // At most one frame goes per call, so the delay shrinks step by step. With a target of 1,
        // this begins when four packets wait.
        packets_.erase(packets_.begin());
        ++next_;
        ++stats_.dropped;
    }
    while (!packets_.empty() && packets_.begin()->first < next_) packets_.erase(packets_.begin());
    // A long gap (the talker paused, or the track was off): go on from the first frame here.
    if (!packets_.empty() && packets_.begin()->first - next_ > stats_.targetFrames + 2) {
        next_ = packets_.begin()->first;
    }
    if (const auto found = packets_.find(next_); found != packets_.end()) {
        decoder_.Decode(found->second.opus, out);
        speaking_ = found->second.voiceActive;
        packets_.erase(found);
        ++next_;
        waiting_ = 0;
        ++stats_.decoded;
        return FrameSource::Decoded;
    }
    if (!packets_.empty()) {
        // Lost: a later frame is here already.
        FrameSource source = FrameSource::Concealed;
        // The next packet is only read here and stays in the map, to be decoded in its own turn.
        if (const auto after = packets_.find(next_ + 1); after != packets_.end()) {
            decoder_.DecodeFec(after->second.opus, out);
            source = FrameSource::Recovered;
            ++stats_.recovered;
        } else {
            decoder_.Conceal(out);
            ++stats_.concealed;
        }
        ++next_;
        waiting_ = 0;
        return source;
    }
    // `next_` stands still here, so a packet that comes during these five concealed frames is
    // still played. The sixth call falls silent, and playing then restarts from the earliest
    // packet waiting.
    if (++waiting_ > kSilentAfterFrames) {
        started_ = false;
        speaking_ = false;
        std::fill(out.begin(), out.end(), 0.0f);
        return FrameSource::Silence;
    }
    decoder_.Conceal(out);
    ++stats_.concealed;
    return FrameSource::Concealed;
}

JitterStats JitterBuffer::Stats() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

bool JitterBuffer::Speaking() const {
    std::lock_guard lock(mutex_);
    return speaking_;
}

}  // namespace velmora::voice
