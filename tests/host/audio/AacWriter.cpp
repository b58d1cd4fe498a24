/*
 * Encodes a computed sine wave to an AAC file: FFmpeg picks the container from the path, and the
 * encoder is fed one frame of float samples after another, with its finished packets written out
 * after each. The order matters: the encoder is opened before its parameters are copied to the
 * stream, the header comes before any packet, and the encoder is flushed before the trailer. The
 * FFmpeg objects are held by unique_ptrs with their own deleters, so every early return frees
 * them. A failure after the file was opened can leave an incomplete file behind.
 */
#include "host/audio/AacWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace kite::test {

namespace {

struct OutputCloser
{
    void operator()(AVFormatContext* p) const
    {
        // avformat_free_context does not close a file opened with avio_open, so that is done
        // first. The pointer is null when the writer gave up before opening it.
        if (p->pb != nullptr)
            avio_closep(&p->pb);
        avformat_free_context(p);
    }
};
struct EncoderFreer
{
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct FrameFreer
{
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct PacketFreer
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

// Writes every packet the encoder has ready; false on an error.
bool drain(AVCodecContext* encoder, AVFormatContext* output, AVStream* stream, AVPacket* packet)
{
    int status = 0;
    while ((status = avcodec_receive_packet(encoder, packet)) == 0) {
        // Packets are timed in the encoder's ticks of 1/rate, but avformat_write_header may have
        // given the stream another time base, so the times are converted.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output, packet) < 0)
            return false;
    }
    // Both are normal ends: EAGAIN means the encoder wants more input, EOF that it has been
    // flushed completely.
    return status == AVERROR(EAGAIN) || status == AVERROR_EOF;
}

} // namespace

bool writeAacTone(const std::string& path, int channels, int rate, int frames)
{
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, nullptr, path.c_str()) < 0)
        return false;
    std::unique_ptr<AVFormatContext, OutputCloser> output(raw);
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    AVStream* stream = avformat_new_stream(output.get(), nullptr);
    std::unique_ptr<AVCodecContext, EncoderFreer> encoder(avcodec_alloc_context3(codec));
    if (codec == nullptr || stream == nullptr || !encoder)
        return false;
    encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder->sample_rate = rate;
    av_channel_layout_default(&encoder->ch_layout, channels);
    encoder->bit_rate = 64000 * channels;
    encoder->time_base = AVRational{1, rate};
    // Containers such as MP4 keep the codec's setup in their header and not in the packets. The
    // encoder has to know this before avcodec_open2.
    if (output->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0
        || avcodec_parameters_from_context(stream->codecpar, encoder.get()) < 0)
        return false;
    stream->time_base = encoder->time_base;
    AVDictionary* options = nullptr;
    // The size check keeps the subtraction from wrapping below zero on a short path.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".mp4") == 0)
        av_dict_set(&options, "movflags", "+faststart", 0);
    const bool opened = avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0
                        && avformat_write_header(output.get(), &options) >= 0;
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed
    // whether or not the opening worked.
    av_dict_free(&options);
    if (!opened)
        return false;

    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!frame || !packet)
        return false;
    // The last frame may be shorter than the others. With a frame size of 1024, for example, 2500
    // frames go out as 1024, 1024 and 452.
    for (int position = 0; position < frames; position += encoder->frame_size) {
        frame->nb_samples = std::min(encoder->frame_size, frames - position);
        // av_frame_unref below clears the frame's fields along with its buffer, so they are all
        // set again on every pass.
        frame->format = encoder->sample_fmt;
        frame->sample_rate = rate;
        if (av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
            return false;
        for (int c = 0; c < channels; ++c) {
            auto* samples = reinterpret_cast<float*>(frame->data[c]);
            // The phase is counted from the start of the file, not of the frame, so the sine runs
            // on without a jump between frames.
            for (int i = 0; i < frame->nb_samples; ++i)
                samples[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * (position + i) / rate));
        }
        frame->pts = position;
        const bool sent = avcodec_send_frame(encoder.get(), frame.get()) == 0;
        av_frame_unref(frame.get());
        if (!sent || !drain(encoder.get(), output.get(), stream, packet.get()))
            return false;
    }
    // A null frame tells the encoder that the input is over. It may still hold back packets, and
    // this last drain writes them.
    if (avcodec_send_frame(encoder.get(), nullptr) < 0 || !drain(encoder.get(), output.get(), stream, packet.get()))
        return false;
    return av_write_trailer(output.get()) == 0;
}

} // namespace kite::test
