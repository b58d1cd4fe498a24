#include "kite/host/AacDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace kite {

namespace {

// FFmpeg's libraries bring some 130 shared libraries with them (every codec
// Debian builds in), and loading them costs a process about 0.3 s of CPU at
// start. So they are loaded the first time an AAC file opens, never by
// processes that play no AAC. Only the functions below are used.
#define KITE_FFMPEG_FUNCTIONS(X)                                                                               \
    X(avformat, avformat_open_input)                                                                           \
    X(avformat, avformat_find_stream_info)                                                                     \
    X(avformat, av_find_best_stream)                                                                           \
    X(avformat, av_read_frame)                                                                                 \
    X(avformat, avformat_close_input)                                                                          \
    X(avcodec, avcodec_alloc_context3)                                                                         \
    X(avcodec, avcodec_parameters_to_context)                                                                  \
    X(avcodec, avcodec_open2)                                                                                  \
    X(avcodec, avcodec_send_packet)                                                                            \
    X(avcodec, avcodec_receive_frame)                                                                          \
    X(avcodec, avcodec_free_context)                                                                           \
    X(avcodec, av_packet_alloc)                                                                                \
    X(avcodec, av_packet_unref)                                                                                \
    X(avcodec, av_packet_free)                                                                                 \
    X(swresample, swr_alloc_set_opts2)                                                                         \
    X(swresample, swr_init)                                                                                    \
    X(swresample, swr_convert)                                                                                 \
    X(swresample, swr_free)                                                                                    \
    X(avutil, av_frame_alloc)                                                                                  \
    X(avutil, av_frame_unref)                                                                                  \
    X(avutil, av_frame_free)                                                                                   \
    X(avutil, av_rescale_q)                                                                                    \
    X(avutil, av_log_set_level)

/// The FFmpeg functions the reader calls, from the libraries of the major
/// versions it was built against.
struct Ffmpeg
{
#define KITE_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    KITE_FFMPEG_FUNCTIONS(KITE_FFMPEG_POINTER)
#undef KITE_FFMPEG_POINTER
};

// Filled by the first load; the libraries are never unloaded.
Ffmpeg s_ffmpeg;

/// Loads the libraries the first time (any thread); empty when the
/// functions are there, else why they are not.
const std::string& loadFfmpeg()
{
    static const std::string s_error = []() -> std::string {
        const struct
        {
            const char* name;
            int major;
        } libraries[] = {{"avutil", LIBAVUTIL_VERSION_MAJOR},
                         {"swresample", LIBSWRESAMPLE_VERSION_MAJOR},
                         {"avcodec", LIBAVCODEC_VERSION_MAJOR},
                         {"avformat", LIBAVFORMAT_VERSION_MAJOR}};
        void* handles[4] = {};
        for (size_t i = 0; i < 4; ++i) {
            const std::string file = "lib" + std::string(libraries[i].name) + ".so." + std::to_string(libraries[i].major);
            handles[i] = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handles[i] == nullptr)
                return "FFmpeg's " + file + " is not installed";
        }
        void* avutil = handles[0];
        void* swresample = handles[1];
        void* avcodec = handles[2];
        void* avformat = handles[3];
#define KITE_FFMPEG_RESOLVE(library, name)                                                                     \
    s_ffmpeg.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                                \
    if (s_ffmpeg.name == nullptr)                                                                              \
        return "FFmpeg has no " #name;
        KITE_FFMPEG_FUNCTIONS(KITE_FFMPEG_RESOLVE)
#undef KITE_FFMPEG_RESOLVE
        // FFmpeg's own messages would repeat ours; its log is for its developers.
        s_ffmpeg.av_log_set_level(AV_LOG_QUIET);
        return {};
    }();
    return s_error;
}

constexpr int kMaxChannels = AacDecoder::kMaxChannels;
constexpr int kMaxRate = AacDecoder::kMaxRate;
// Frames the container may declare beyond what decodes (rounding of its
// duration) before the file counts as truncated.
constexpr int64_t kDurationSlack = 2048;
constexpr size_t kMaxSamples = AacDecoder::kMaxSamples;

struct InputCloser
{
    void operator()(AVFormatContext* p) const { s_ffmpeg.avformat_close_input(&p); }
};
struct DecoderFreer
{
    void operator()(AVCodecContext* p) const { s_ffmpeg.avcodec_free_context(&p); }
};
struct ResamplerFreer
{
    void operator()(SwrContext* p) const { s_ffmpeg.swr_free(&p); }
};
struct PacketFreer
{
    void operator()(AVPacket* p) const { s_ffmpeg.av_packet_free(&p); }
};
struct FrameFreer
{
    void operator()(AVFrame* p) const { s_ffmpeg.av_frame_free(&p); }
};

/// One file's decoding: the container, the AAC decoder and the conversion to
/// interleaved 16-bit samples. Each step returns an error text, empty on success.
class Decoding
{
public:
    std::string open(const std::string& path)
    {
        AVFormatContext* input = nullptr;
        if (s_ffmpeg.avformat_open_input(&input, path.c_str(), nullptr, nullptr) < 0)
            return "cannot read it as MP4 or ADTS";
        m_input.reset(input);
        if (s_ffmpeg.avformat_find_stream_info(m_input.get(), nullptr) < 0)
            return "cannot find its streams";
        const AVCodec* codec = nullptr;
        m_stream = s_ffmpeg.av_find_best_stream(m_input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || codec == nullptr || codec->id != AV_CODEC_ID_AAC)
            return "it holds no AAC audio";
        m_decoder.reset(s_ffmpeg.avcodec_alloc_context3(codec));
        if (!m_decoder
            || s_ffmpeg.avcodec_parameters_to_context(m_decoder.get(), m_input->streams[m_stream]->codecpar) < 0
            || s_ffmpeg.avcodec_open2(m_decoder.get(), codec, nullptr) < 0)
            return "the AAC decoder does not open";
        channels = m_decoder->ch_layout.nb_channels;
        rate = m_decoder->sample_rate;
        if (channels < 1 || channels > kMaxChannels || rate < 1 || rate > kMaxRate)
            return "unsupported channel count or rate";
        SwrContext* resampler = nullptr;
        if (s_ffmpeg.swr_alloc_set_opts2(&resampler, &m_decoder->ch_layout, AV_SAMPLE_FMT_S16, rate, &m_decoder->ch_layout,
                                m_decoder->sample_fmt, rate, 0, nullptr)
                < 0
            || s_ffmpeg.swr_init(resampler) < 0) {
            s_ffmpeg.swr_free(&resampler);
            return "no sample conversion";
        }
        m_resampler.reset(resampler);
        return {};
    }

    /// Decodes every packet into samples.
    std::string decodeAll(std::vector<int16_t>& samples)
    {
        std::unique_ptr<AVPacket, PacketFreer> packet(s_ffmpeg.av_packet_alloc());
        std::unique_ptr<AVFrame, FrameFreer> frame(s_ffmpeg.av_frame_alloc());
        if (!packet || !frame)
            return "out of memory";
        int status = 0;
        while ((status = s_ffmpeg.av_read_frame(m_input.get(), packet.get())) >= 0) {
            const bool ours = packet->stream_index == m_stream;
            const int sent = ours ? s_ffmpeg.avcodec_send_packet(m_decoder.get(), packet.get()) : 0;
            s_ffmpeg.av_packet_unref(packet.get());
            if (sent < 0 || !receive(frame.get(), samples))
                return "damaged AAC data";
            if (samples.size() > kMaxSamples)
                return "too long to hold decoded";
        }
        if (status != AVERROR_EOF)
            return "cannot read it to the end";
        if (s_ffmpeg.avcodec_send_packet(m_decoder.get(), nullptr) < 0 || !receive(frame.get(), samples))
            return "damaged AAC data";
        // The container's duration leaves out the encoder's padding of the
        // last block: it is cut, as the other readers give the sound only.
        const int64_t declared = declaredFrames();
        const int64_t decoded = static_cast<int64_t>(samples.size() / static_cast<size_t>(channels));
        if (declared > 0 && decoded + kDurationSlack < declared)
            return "truncated";
        if (declared > 0 && decoded > declared)
            samples.resize(static_cast<size_t>(declared) * static_cast<size_t>(channels));
        return {};
    }

    int channels = 0;
    int rate = 0;

private:
    /// The stream's length in frames as the container states it; 0 when it
    /// states none (a raw ADTS stream's is only guessed from its bit rate).
    int64_t declaredFrames() const
    {
        const AVStream* stream = m_input->streams[m_stream];
        if (stream->duration <= 0 || m_input->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
            return 0;
        return s_ffmpeg.av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
    }

    /// Appends every frame the decoder has ready; false on a decoding error.
    bool receive(AVFrame* frame, std::vector<int16_t>& samples)
    {
        int status = 0;
        while ((status = s_ffmpeg.avcodec_receive_frame(m_decoder.get(), frame)) == 0) {
            const size_t start = samples.size();
            samples.resize(start + static_cast<size_t>(frame->nb_samples) * static_cast<size_t>(channels));
            auto* out = reinterpret_cast<uint8_t*>(samples.data() + start);
            const int converted = s_ffmpeg.swr_convert(m_resampler.get(), &out, frame->nb_samples,
                                              const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            s_ffmpeg.av_frame_unref(frame);
            if (converted < 0)
                return false;
            samples.resize(start + static_cast<size_t>(converted) * static_cast<size_t>(channels));
        }
        return status == AVERROR(EAGAIN) || status == AVERROR_EOF;
    }

    std::unique_ptr<AVFormatContext, InputCloser> m_input;
    std::unique_ptr<AVCodecContext, DecoderFreer> m_decoder;
    std::unique_ptr<SwrContext, ResamplerFreer> m_resampler;
    int m_stream = -1;
};

} // namespace

std::string AacDecoder::decode(const std::string& path, std::vector<int16_t>& samples, int& rate, int& channels)
{
    std::string error = loadFfmpeg();
    Decoding decoding;
    if (error.empty())
        error = decoding.open(path);
    if (error.empty())
        error = decoding.decodeAll(samples);
    rate = decoding.rate;
    channels = decoding.channels;
    return error;
}

} // namespace kite
