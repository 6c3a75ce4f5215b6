/*
 * Wraps an Opus encoder and decoder for the room's voice frames. Setup failures throw, while a
 * failed frame becomes an empty packet or silence, so the audio keeps running. Decode, DecodeFec
 * and Conceal all advance the same decoder state and must be called once per frame, in playing
 * order.
 */
#include "voice/room/opus_voice_codec.hpp"

#include <opus.h>

#include <algorithm>
#include <stdexcept>

namespace velmora::voice {
namespace {

// What the encoder plans its FEC for: mobile networks lose a few percent.
constexpr int kExpectedLossPercent = 10;

// Opus reports errors as negative codes; zero and above pass.
void Check(int result, const char* what) {
    if (result < 0) throw std::runtime_error(std::string(what) + ": " + opus_strerror(result));
}

// Takes Opus's result, a sample count or a negative error, and silences the rest of `out`: 480
// samples out of 960 leave the second half zero, and an error clears it all.
void FillFrom(int decoded, std::span<float> out) {
    if (decoded < 0) decoded = 0;
    std::fill(out.begin() + std::min<std::size_t>(static_cast<std::size_t>(decoded), out.size()),
              out.end(), 0.0f);
}

}  // namespace

OpusVoiceEncoder::OpusVoiceEncoder(int bitrate) : bitrate_(bitrate) {
    int error = 0;
    encoder_ = opus_encoder_create(48000, 1, OPUS_APPLICATION_VOIP, &error);
    Check(error, "Opus encoder");
    Check(opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(bitrate)), "Opus bitrate");
    Check(opus_encoder_ctl(encoder_, OPUS_SET_INBAND_FEC(1)), "Opus FEC");
    // Opus adds FEC data only when it expects loss, so FEC needs this as well as the switch above.
    Check(opus_encoder_ctl(encoder_, OPUS_SET_PACKET_LOSS_PERC(kExpectedLossPercent)), "Opus loss");
    Check(opus_encoder_ctl(encoder_, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE)), "Opus signal");
}

OpusVoiceEncoder::~OpusVoiceEncoder() {
    opus_encoder_destroy(encoder_);
}

void OpusVoiceEncoder::SetBitrate(int bitrate) {
    bitrate_ = bitrate;
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(bitrate));
}

// `frame` must hold kFrameSamples samples, since that many are read whatever its size. The size of
// `out` limits the packet, and 0 means that encoding failed.
std::size_t OpusVoiceEncoder::Encode(std::span<const float> frame, std::span<std::uint8_t> out) {
    const opus_int32 size = opus_encode_float(encoder_, frame.data(), kFrameSamples, out.data(),
                                              static_cast<opus_int32>(out.size()));
    return size < 0 ? 0 : static_cast<std::size_t>(size);
}

OpusVoiceDecoder::OpusVoiceDecoder() {
    int error = 0;
    decoder_ = opus_decoder_create(48000, 1, &error);
    Check(error, "Opus decoder");
}

OpusVoiceDecoder::~OpusVoiceDecoder() {
    opus_decoder_destroy(decoder_);
}

// `out` needs room for kFrameSamples samples, here and in the two methods below.
void OpusVoiceDecoder::Decode(std::span<const std::uint8_t> packet, std::span<float> out) {
    FillFrom(opus_decode_float(decoder_, packet.data(), static_cast<opus_int32>(packet.size()),
                               out.data(), kFrameSamples, 0),
             out);
}

// The final 1 asks for the FEC copy; if the packet carries none, Opus conceals the frame instead.
// `next` itself still has to go through Decode afterwards.
void OpusVoiceDecoder::DecodeFec(std::span<const std::uint8_t> next, std::span<float> out) {
    FillFrom(opus_decode_float(decoder_, next.data(), static_cast<opus_int32>(next.size()),
                               out.data(), kFrameSamples, 1),
             out);
}

void OpusVoiceDecoder::Conceal(std::span<float> out) {
    // A null packet is how Opus is told that a frame was lost.
    FillFrom(opus_decode_float(decoder_, nullptr, 0, out.data(), kFrameSamples, 0), out);
}

}  // namespace velmora::voice
