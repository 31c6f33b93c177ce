// Encodes pictures and sound into a WebM movie (VP8 and Vorbis) in memory, with fixed settings
// and one thread, through the decoder project's own encoders. Used by the sample-game builder.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace movie_encode {

// Holds the growing movie in memory in place of a file: the muxer reaches it through Write and
// Seek, which receive the SINK as their opaque pointer. EncodeWebm keeps one on its stack, feeds
// sound and pictures to their encoders by turns and hands the packets to the muxer, whose bytes
// land here. pos may lie before the end, since a muxer goes back to fill in values it learns late.
// The order is fixed: open the encoders, write the header, encode, flush, write the trailer.
struct SINK {
  std::vector<uint8_t> bytes;
  int64_t pos = 0;
};

inline int Write(void* opaque, uint8_t* buf, int n) {
  auto* s = static_cast<SINK*>(opaque);
  // Grows only when the write runs past the end, so a write after a step back overwrites in place:
  // with 100 bytes held and pos 10, 8 bytes replace bytes 10 to 17 and the size stays 100.
  if (s->pos + n > static_cast<int64_t>(s->bytes.size())) s->bytes.resize(static_cast<size_t>(s->pos + n));
  std::memcpy(s->bytes.data() + s->pos, buf, static_cast<size_t>(n));
  s->pos += n;
  return n;
}

inline int64_t Seek(void* opaque, int64_t offset, int whence) {
  auto* s = static_cast<SINK*>(opaque);
  // A size query must leave pos alone, so it is answered before the switch.
  if (whence & AVSEEK_SIZE) return static_cast<int64_t>(s->bytes.size());
  // AVSEEK_FORCE is a hint bit that can be combined with whence; left in, no case would match.
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: s->pos = offset; break;
    case SEEK_CUR: s->pos += offset; break;
    case SEEK_END: s->pos = static_cast<int64_t>(s->bytes.size()) + offset; break;
    default: return -1;
  }
  return s->pos;
}

// frame(n) gives picture n as 32-bit B, G, R, A rows of width x height; pcm is 16-bit stereo
// at rate. Empty on failure (error says why).
inline std::vector<uint8_t> EncodeWebm(int width, int height, int fps, int frames,
                                       const std::function<std::vector<uint32_t>(int)>& frame,
                                       const std::vector<int16_t>& pcm, int rate, std::string* error) {
  // What needs releasing is declared outside run, so run can return early at any step and the
  // cleanup after it still sees what was made.
  SINK sink;
  std::vector<uint8_t> none;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* v = nullptr;
  AVCodecContext* a = nullptr;
  AVIOContext* io = nullptr;
  AVFrame* pic = nullptr;
  AVFrame* snd = nullptr;
  AVPacket* pkt = av_packet_alloc();
  SwsContext* sws = nullptr;
  bool ok = false;
  // Returns false so that a step can set the message and leave run in one statement; error must
  // not be null.
  auto fail = [&](const char* what) {
    *error = what;
    return false;
  };
  auto drain = [&](AVCodecContext* c, AVStream* st) {
    while (avcodec_receive_packet(c, pkt) == 0) {
      // The encoders count in 1/fps and 1/rate, the muxer in the base it settled on with the
      // header. At 30 fps and a stream base of 1/1000, picture 3 becomes 100.
      av_packet_rescale_ts(pkt, c->time_base, st->time_base);
      pkt->stream_index = st->index;
      // Takes over the packet's data and leaves pkt blank, so one pkt serves both streams.
      if (av_interleaved_write_frame(fmt, pkt) < 0) return false;
    }
    return true;
  };
  auto run = [&]() -> bool {
    if (!pkt || avformat_alloc_output_context2(&fmt, nullptr, "webm", nullptr) < 0) return fail("no webm muxer");
    fmt->flags |= AVFMT_FLAG_BITEXACT;
    const AVCodec* vc = avcodec_find_encoder_by_name("libvpx");
    const AVCodec* ac = avcodec_find_encoder_by_name("libvorbis");
    if (!vc || !ac) return fail("no VP8 or Vorbis encoder");
    AVStream* vs = avformat_new_stream(fmt, nullptr);
    AVStream* as = avformat_new_stream(fmt, nullptr);
    v = avcodec_alloc_context3(vc);
    a = avcodec_alloc_context3(ac);
    if (!vs || !as || !v || !a) return fail("out of memory");
    v->width = width;
    v->height = height;
    v->pix_fmt = AV_PIX_FMT_YUV420P;
    v->time_base = AVRational{1, fps};
    v->framerate = AVRational{fps, 1};
    v->gop_size = fps;
    v->bit_rate = 2000000;
    v->thread_count = 1;
    v->flags |= AV_CODEC_FLAG_BITEXACT;
    av_opt_set(v->priv_data, "deadline", "good", 0);
    av_opt_set_int(v->priv_data, "cpu-used", 4, 0);
    // With crf set, libvpx treats the bit rate as a ceiling, and crf has to lie between qmin and
    // qmax, here 8 between 2 and 20.
    av_opt_set_int(v->priv_data, "crf", 8, 0);
    v->qmin = 2;
    v->qmax = 20;
    a->sample_rate = rate;
    a->sample_fmt = AV_SAMPLE_FMT_FLTP;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&a->ch_layout, &stereo);
    a->time_base = AVRational{1, rate};
    a->bit_rate = 128000;
    a->thread_count = 1;
    a->flags |= AV_CODEC_FLAG_BITEXACT;
    // Must come before avcodec_open2: the encoders then put their headers into extradata, which
    // avcodec_parameters_from_context copies to the streams.
    if (fmt->oformat->flags & AVFMT_GLOBALHEADER) {
      v->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
      a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    // Only errors: the encoder's banner (its version) is no news in a build's output.
    av_log_set_level(AV_LOG_ERROR);
    if (avcodec_open2(v, vc, nullptr) < 0 || avcodec_open2(a, ac, nullptr) < 0) return fail("cannot open encoders");
    avcodec_parameters_from_context(vs->codecpar, v);
    avcodec_parameters_from_context(as->codecpar, a);
    // Only a wish; avformat_write_header may replace it, which is why drain reads st->time_base
    // afresh.
    vs->time_base = v->time_base;
    as->time_base = a->time_base;
    constexpr int kIo = 65536;
    auto* buf = static_cast<uint8_t*>(av_malloc(kIo));
    io = buf ? avio_alloc_context(buf, kIo, 1, &sink, nullptr, Write, Seek) : nullptr;
    if (!io) return fail("out of memory");
    fmt->pb = io;
    if (avformat_write_header(fmt, nullptr) < 0) return fail("cannot write the header");
    pic = av_frame_alloc();
    snd = av_frame_alloc();
    if (!pic || !snd) return fail("out of memory");
    pic->format = v->pix_fmt;
    pic->width = width;
    pic->height = height;
    if (av_frame_get_buffer(pic, 0) < 0) return fail("out of memory");
    sws = sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height, AV_PIX_FMT_YUV420P,
                         SWS_BICUBIC | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!sws) return fail("no converter");
    // A frame_size of 0 means the encoder takes any count, so 1024 is used.
    const int chunk = a->frame_size > 0 ? a->frame_size : 1024;
    snd->format = a->sample_fmt;
    snd->nb_samples = chunk;
    snd->sample_rate = rate;
    av_channel_layout_copy(&snd->ch_layout, &a->ch_layout);
    if (av_frame_get_buffer(snd, 0) < 0) return fail("out of memory");
    const int64_t totalSamples = static_cast<int64_t>(pcm.size() / 2);
    int64_t nextSample = 0;
    for (int n = 0; n <= frames; ++n) {
      // The sound up to this picture's time goes first, so the two stay interleaved.
      const int64_t until = n == frames ? totalSamples : std::min<int64_t>(totalSamples, int64_t{n} * rate / fps);
      while (nextSample < until) {
        if (av_frame_make_writable(snd) < 0) return fail("frame");
        const int count = static_cast<int>(std::min<int64_t>(chunk, totalSamples - nextSample));
        auto* l = reinterpret_cast<float*>(snd->data[0]);
        auto* r = reinterpret_cast<float*>(snd->data[1]);
        for (int i = 0; i < chunk; ++i) {
          const bool in = i < count;
          l[i] = in ? pcm[static_cast<size_t>(2 * (nextSample + i))] / 32768.0f : 0.0f;
          r[i] = in ? pcm[static_cast<size_t>(2 * (nextSample + i) + 1)] / 32768.0f : 0.0f;
        }
        // Only the last chunk can be short. The count goes back to chunk after sending, because
        // av_frame_make_writable sizes a fresh buffer by nb_samples.
        snd->nb_samples = count;
        snd->pts = nextSample;
        nextSample += count;
        if (avcodec_send_frame(a, snd) < 0 || !drain(a, as)) return fail("cannot encode the sound");
        snd->nb_samples = chunk;
      }
      // The extra pass at n == frames exists only to send the sound left after the last picture.
      if (n == frames) break;
      if (av_frame_make_writable(pic) < 0) return fail("frame");
      // Must hold at least width x height pixels, since sws_scale reads height rows of width * 4
      // bytes.
      const std::vector<uint32_t> px = frame(n);
      const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(px.data())};
      const int srcLines[1] = {width * 4};
      sws_scale(sws, src, srcLines, 0, height, pic->data, pic->linesize);
      pic->pts = n;
      if (avcodec_send_frame(v, pic) < 0 || !drain(v, vs)) return fail("cannot encode a picture");
    }
    // A null frame tells an encoder that its input is over, so the drains below get the packets it
    // held back.
    avcodec_send_frame(v, nullptr);
    avcodec_send_frame(a, nullptr);
    if (!drain(v, vs) || !drain(a, as)) return fail("cannot finish the streams");
    if (av_write_trailer(fmt) < 0) return fail("cannot write the trailer");
    return true;
  };
  ok = run();
  sws_freeContext(sws);
  av_frame_free(&pic);
  av_frame_free(&snd);
  av_packet_free(&pkt);
  avcodec_free_context(&v);
  avcodec_free_context(&a);
  if (io) {
    // The I/O context does not free its buffer, and the library may have swapped the one passed
    // in, so the current pointer is released.
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
  if (fmt) avformat_free_context(fmt);
  return ok ? sink.bytes : none;
}

}  // namespace movie_encode
