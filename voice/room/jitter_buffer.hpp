#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "voice/room/opus_voice_codec.hpp"

namespace velmora::voice {

// How one frame of output came about.
enum class FrameSource { Silence, Decoded, Recovered, Concealed };

struct JitterStats {
    int decoded = 0;
    int recovered = 0;  // from the next packet's FEC
    int concealed = 0;
    int late = 0;     // arrived after their turn
    int dropped = 0;  // skipped to bring the delay back down
    // The longest run of silent frames between two frames with sound: a gap in the output.
    int longestGap = 0;
    double jitterMs = 0;
    int targetFrames = 1;
};

// One speaker's packets in playing order, played one 20 ms frame per Next. Playing starts
// once one frame waits. A frame that has not come yet, while none after it has either, is
// concealed without moving on, which stretches the delay to what the network needs; a frame
// that is missing while later ones are here is lost, recovered from the next packet's FEC
// when it is there or else concealed. The target delay follows the measured jitter (RFC 3550
// estimator, two deviations), and when more than two frames beyond it wait, one is skipped.
// After 100 ms with nothing to play it falls silent and waits for the talker again; after a
// longer gap it goes on from the first frame that came.
// Put runs on the network thread, Next on the audio thread.
class JitterBuffer {
  public:
    using Clock = std::chrono::steady_clock;

    void Put(std::uint16_t sequence, std::uint32_t timestamp, std::span<const std::uint8_t> opus,
             bool voiceActive, Clock::time_point arrival);
    FrameSource Next(std::span<float> out);
    JitterStats Stats() const;
    // The voice activity flag of the frame played last (false once silent).
    bool Speaking() const;

  private:
    struct Packet {
        std::vector<std::uint8_t> opus;
        bool voiceActive = false;
    };
    std::int64_t Unwrap(std::uint16_t sequence) const;
    void Measure(std::uint32_t timestamp, Clock::time_point arrival);
    FrameSource NextLocked(std::span<float> out);

    mutable std::mutex mutex_;
    OpusVoiceDecoder decoder_;
    std::map<std::int64_t, Packet> packets_;
    bool started_ = false;
    bool any_ = false;
    std::int64_t next_ = 0;
    std::int64_t highest_ = 0;
    int waiting_ = 0;
    int silentRun_ = 0;
    bool played_ = false;
    bool speaking_ = false;
    std::optional<std::pair<std::uint32_t, Clock::time_point>> lastArrival_;
    JitterStats stats_;
};

}  // namespace velmora::voice
