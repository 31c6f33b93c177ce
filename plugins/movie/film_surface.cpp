// The movie library: decodes a movie file (any container and codecs the decoder knows) into a
// texture of the host and its sound into the host's stream, timed by the host's clock. All work
// happens inside the calls: a position or texture query decodes up to the current time,
// uploads the newest due picture and, when a render function is installed, hands it over.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <new>
#include <vector>

#include "graphics/movie_api.h"

#define FILM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr double kSoundAhead = 0.25;  // seconds of sound kept queued ahead of the clock
constexpr size_t kMaxQueuedPictures = 64;
constexpr int kOutRate = 44100;

// A movie read from a descriptor, from a start offset to the end of the file.
struct SOURCE {
  int fd = -1;
  int64_t start = 0;
  int64_t size = 0;
  int64_t pos = 0;
};

int ReadSource(void* opaque, uint8_t* buf, int n) {
  auto* s = static_cast<SOURCE*>(opaque);
  const int64_t left = s->size - s->pos;
  if (left <= 0) return AVERROR_EOF;
  const ssize_t got = pread(s->fd, buf, static_cast<size_t>(std::min<int64_t>(n, left)), s->start + s->pos);
  if (got <= 0) return got == 0 ? AVERROR_EOF : AVERROR(EIO);
  s->pos += got;
  return static_cast<int>(got);
}

int64_t SeekSource(void* opaque, int64_t offset, int whence) {
  auto* s = static_cast<SOURCE*>(opaque);
  if (whence & AVSEEK_SIZE) return s->size;
  int64_t to = offset;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: break;
    case SEEK_CUR: to = s->pos + offset; break;
    case SEEK_END: to = s->size + offset; break;
    default: return -1;
  }
  if (to < 0 || to > s->size) return -1;
  s->pos = to;
  return to;
}

// A Matroska or WebM file (it starts with the EBML mark) goes straight to that reader instead of
// being probed against every reader the library has.
const AVInputFormat* KnownFormat(const SOURCE& s) {
  static constexpr uint8_t kEbml[4] = {0x1A, 0x45, 0xDF, 0xA3};
  uint8_t head[4];
  if (s.size < 4 || pread(s.fd, head, sizeof head, s.start) != static_cast<ssize_t>(sizeof head)) return nullptr;
  return std::memcmp(head, kEbml, sizeof head) == 0 ? av_find_input_format("matroska") : nullptr;
}

// Whether the header read already tells what playing needs (every stream's codec, a picture
// size, a sound rate and channels, the length): then no stream is decoded ahead to find it.
bool HeaderTellsAll(const AVFormatContext* f) {
  if (f->duration == AV_NOPTS_VALUE || f->duration <= 0 || f->nb_streams == 0) return false;
  for (unsigned i = 0; i < f->nb_streams; ++i) {
    const AVCodecParameters* p = f->streams[i]->codecpar;
    if (p->codec_id == AV_CODEC_ID_NONE) return false;
    if (p->codec_type == AVMEDIA_TYPE_VIDEO && (p->width <= 0 || p->height <= 0)) return false;
    if (p->codec_type == AVMEDIA_TYPE_AUDIO && (p->sample_rate <= 0 || p->ch_layout.nb_channels <= 0)) return false;
  }
  return true;
}

struct PICTURE {
  double time;
  AVFrame* frame;
};

}  // namespace

struct FILMMOVIE {
  FILMHOST* host = nullptr;
  SOURCE source;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoStream = -1, audioStream = -1;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  std::deque<PICTURE> pictures;
  std::vector<int16_t> samples;  // resampled, not yet taken by the host
  FILMTEXTURE* texture = nullptr;
  FILMSOUND* sound = nullptr;
  MOVIECREATEINFO info{};
  int width = 0, height = 0;
  bool ended = false;    // the demuxer has nothing more
  bool playing = false;
  double base = 0.0;     // position when the clock started
  uint32_t since = 0;    // host ms then
  double shown = -1.0;   // time of the picture in the texture
  double skipBefore = 0.0;  // after a seek: pictures and sound before this are dropped
  FilmRenderFunction render = nullptr;
  int32_t volume = 0;
};

namespace {

void FreePictures(FILMMOVIE* m) {
  for (PICTURE& p : m->pictures) av_frame_free(&p.frame);
  m->pictures.clear();
}

void Free(FILMMOVIE* m) {
  FreePictures(m);
  if (m->sound) m->host->closeSound(m->sound);
  if (m->texture) m->host->releaseTexture(m->host->context, m->texture);
  sws_freeContext(m->scaler);
  swr_free(&m->resampler);
  av_packet_free(&m->packet);
  av_frame_free(&m->frame);
  avcodec_free_context(&m->video);
  avcodec_free_context(&m->audio);
  if (m->format) avformat_close_input(&m->format);
  if (m->io) {
    av_freep(&m->io->buffer);
    avio_context_free(&m->io);
  }
  if (m->source.fd >= 0) close(m->source.fd);
  delete m;
}

double Clock(const FILMMOVIE* m) {
  if (!m->playing) return m->base;
  return m->base + static_cast<double>(m->host->now(m->host->context) - m->since) / 1000.0;
}

double TimeOf(const FILMMOVIE* m, int stream, int64_t pts) {
  if (pts == AV_NOPTS_VALUE) return -1.0;
  return static_cast<double>(pts) * av_q2d(m->format->streams[stream]->time_base);
}

AVCodecContext* OpenDecoder(AVStream* st) {
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  c->thread_count = 1;
  if (avcodec_parameters_to_context(c, st->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0)
    avcodec_free_context(&c);
  return c;
}

void TakeSound(FILMMOVIE* m, AVFrame* f) {
  if (!m->sound) return;  // the host has no sound: nothing is kept
  if (!m->resampler) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&m->resampler, &stereo, AV_SAMPLE_FMT_S16, kOutRate, &f->ch_layout,
                            static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
        swr_init(m->resampler) < 0) {
      swr_free(&m->resampler);
      return;
    }
  }
  const int room = swr_get_out_samples(m->resampler, f->nb_samples);
  if (room <= 0) return;
  std::vector<int16_t> out(static_cast<size_t>(room) * 2);
  uint8_t* dst = reinterpret_cast<uint8_t*>(out.data());
  const int got = swr_convert(m->resampler, &dst, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
  if (got <= 0) return;
  // Sound before the seek target is dropped, cut to the sample.
  size_t skip = 0;
  const double t = TimeOf(m, m->audioStream, f->best_effort_timestamp);
  if (t >= 0 && t < m->skipBefore)
    skip = std::min<size_t>(static_cast<size_t>((m->skipBefore - t) * kOutRate), static_cast<size_t>(got));
  m->samples.insert(m->samples.end(), out.begin() + 2 * skip, out.begin() + 2 * got);
}

void TakePicture(FILMMOVIE* m, AVFrame* f) {
  const double t = TimeOf(m, m->videoStream, f->best_effort_timestamp);
  AVFrame* copy = av_frame_clone(f);
  if (!copy) return;
  // Of the pictures before a seek target only the last is kept: it is the one due there.
  if (t < m->skipBefore && !m->pictures.empty() && m->pictures.back().time < m->skipBefore) {
    av_frame_free(&m->pictures.back().frame);
    m->pictures.pop_back();
  }
  m->pictures.push_back({t < 0 ? (m->pictures.empty() ? 0.0 : m->pictures.back().time) : t, copy});
}

void Receive(FILMMOVIE* m, AVCodecContext* c, bool isVideo) {
  while (avcodec_receive_frame(c, m->frame) == 0) {
    if (isVideo) TakePicture(m, m->frame);
    else TakeSound(m, m->frame);
    av_frame_unref(m->frame);
  }
}

// Reads one packet and decodes it; false at the end of the data (decoders then drained).
bool ReadOne(FILMMOVIE* m) {
  if (m->ended) return false;
  if (av_read_frame(m->format, m->packet) < 0) {
    m->ended = true;
    for (AVCodecContext* c : {m->video, m->audio})
      if (c) {
        avcodec_send_packet(c, nullptr);
        Receive(m, c, c == m->video);
      }
    return false;
  }
  if (m->packet->stream_index == m->videoStream) {
    if (avcodec_send_packet(m->video, m->packet) == 0) Receive(m, m->video, true);
  } else if (m->audio && m->packet->stream_index == m->audioStream) {
    if (avcodec_send_packet(m->audio, m->packet) == 0) Receive(m, m->audio, false);
  }
  av_packet_unref(m->packet);
  return true;
}

void Upload(FILMMOVIE* m, AVFrame* f) {
  if (!m->texture) return;
  if (!m->scaler)
    m->scaler = sws_getContext(f->width, f->height, static_cast<AVPixelFormat>(f->format), m->width, m->height,
                               AV_PIX_FMT_BGRA, SWS_BILINEAR | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!m->scaler || f->width != m->width || f->height != m->height) return;
  uint32_t pitch = 0;
  uint8_t* bits = m->host->lockTexture(m->host->context, m->texture, &pitch);
  if (!bits) return;
  uint8_t* dst[4] = {bits, nullptr, nullptr, nullptr};
  int lines[4] = {static_cast<int>(pitch), 0, 0, 0};
  sws_scale(m->scaler, f->data, f->linesize, 0, f->height, dst, lines);
  m->host->unlockTexture(m->host->context, m->texture);
}

void FeedSound(FILMMOVIE* m) {
  if (!m->sound || m->samples.empty()) return;
  const uint32_t frames = static_cast<uint32_t>(m->samples.size() / 2);
  const uint32_t took = m->host->writeSound(m->sound, m->samples.data(), frames);
  m->samples.erase(m->samples.begin(), m->samples.begin() + 2 * static_cast<ptrdiff_t>(took));
}

// Decodes up to time t (and the sound a little beyond), shows the newest due picture.
void Advance(FILMMOVIE* m, double t) {
  for (;;) {
    const bool pictureAhead = !m->pictures.empty() && m->pictures.back().time > t;
    bool soundShort = false;
    if (m->sound && m->playing) {
      FeedSound(m);
      soundShort = m->samples.empty() && m->host->queuedSound(m->sound) < kSoundAhead * kOutRate;
    }
    if ((pictureAhead || m->videoStream < 0) && !soundShort) break;
    if (m->pictures.size() >= kMaxQueuedPictures && !pictureAhead) break;
    if (!ReadOne(m)) break;
  }
  AVFrame* due = nullptr;
  double dueTime = 0.0;
  while (!m->pictures.empty() && m->pictures.front().time <= t) {
    if (due) av_frame_free(&due);
    due = m->pictures.front().frame;
    dueTime = m->pictures.front().time;
    m->pictures.pop_front();
  }
  if (!due) return;
  Upload(m, due);
  av_frame_free(&due);
  m->shown = dueTime;
  if (m->render)
    m->render(m->texture, m->info.width, m->info.height, m->info.u, m->info.v);
}

void Seek(FILMMOVIE* m, double seconds) {
  if (seconds < 0) seconds = 0;
  const int stream = m->videoStream >= 0 ? m->videoStream : m->audioStream;
  const int64_t ts = static_cast<int64_t>(seconds / av_q2d(m->format->streams[stream]->time_base));
  av_seek_frame(m->format, stream, ts, AVSEEK_FLAG_BACKWARD);
  for (AVCodecContext* c : {m->video, m->audio})
    if (c) avcodec_flush_buffers(c);
  FreePictures(m);
  m->samples.clear();
  if (m->resampler) swr_free(&m->resampler);
  if (m->sound) m->host->flushSound(m->sound);
  m->ended = false;
  m->skipBefore = seconds;
  m->shown = -1.0;
}

FILMMOVIE* Open(FILMHOST* host, int fd, int64_t offset, const char* path) {
  if (!host || host->version != FILMHOST_VERSION) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  av_log_set_level(AV_LOG_ERROR);  // the decoder's notes on damaged data are not the player's
  auto* m = new (std::nothrow) FILMMOVIE;
  if (!m) {
    if (fd >= 0) close(fd);
    return nullptr;
  }
  m->host = host;
  if (fd < 0 && path) fd = open(path, O_RDONLY | O_CLOEXEC);
  m->source.fd = fd;
  const off_t end = fd >= 0 ? lseek(fd, 0, SEEK_END) : -1;
  if (fd < 0 || end < offset) {
    Free(m);
    return nullptr;
  }
  m->source.start = offset;
  m->source.size = end - offset;
  constexpr int kIoBuffer = 32768;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
  m->io = buffer ? avio_alloc_context(buffer, kIoBuffer, 0, &m->source, ReadSource, nullptr, SeekSource) : nullptr;
  if (!m->io) {
    av_free(buffer);
    Free(m);
    return nullptr;
  }
  m->format = avformat_alloc_context();
  if (!m->format) {
    Free(m);
    return nullptr;
  }
  m->format->pb = m->io;
  m->format->flags |= AVFMT_FLAG_CUSTOM_IO;
  const AVInputFormat* known = KnownFormat(m->source);
  if (avformat_open_input(&m->format, nullptr, known, nullptr) < 0) {
    m->format = nullptr;  // freed by the failed open
    Free(m);
    return nullptr;
  }
  if (!(known && HeaderTellsAll(m->format)) && avformat_find_stream_info(m->format, nullptr) < 0) {
    Free(m);
    return nullptr;
  }
  m->videoStream = av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  m->audioStream = av_find_best_stream(m->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (m->videoStream >= 0) m->video = OpenDecoder(m->format->streams[m->videoStream]);
  if (m->audioStream >= 0) m->audio = OpenDecoder(m->format->streams[m->audioStream]);
  if (!m->video) m->videoStream = -1;
  if (!m->audio) m->audioStream = -1;
  m->packet = av_packet_alloc();
  m->frame = av_frame_alloc();
  if (m->videoStream < 0 || !m->packet || !m->frame || m->video->width <= 0 || m->video->height <= 0 ||
      m->video->width > 4096 || m->video->height > 4096) {
    Free(m);
    return nullptr;
  }
  m->width = m->video->width;
  m->height = m->video->height;
  double duration = 0.0;
  if (m->format->duration != AV_NOPTS_VALUE && m->format->duration > 0)
    duration = static_cast<double>(m->format->duration) / AV_TIME_BASE;
  m->info = {static_cast<float>(m->width), static_cast<float>(m->height), 1.0f, 1.0f, duration};
  m->texture = host->createTexture(host->context, static_cast<uint32_t>(m->width), static_cast<uint32_t>(m->height));
  if (m->audio) m->sound = host->openSound(host->context);
  // The first picture is in the texture before the movie plays.
  Advance(m, 0.0);
  return m;
}

}  // namespace

FILM_EXPORT FILMMOVIE* FilmSurface_Create(FILMHOST* host, const char* path, int32_t) {
  if (!path) return nullptr;
  return Open(host, -1, 0, path);
}

FILM_EXPORT FILMMOVIE* FilmSurface_CreateByHandle(FILMHOST* host, const char*, int32_t descriptor, uint32_t offset,
                                                  int32_t) {
  return Open(host, descriptor, offset, nullptr);
}

FILM_EXPORT FILMTEXTURE* FilmSurface_ReferenceTexture(FILMMOVIE* m) {
  if (!m) return nullptr;
  if (m->playing) Advance(m, Clock(m));
  return m->texture;
}

// Textures of the host are kept across a device reset: nothing to give up or make again.
FILM_EXPORT int32_t FilmSurface_Restore(FILMMOVIE* m, FILMHOST*) { return m != nullptr; }
FILM_EXPORT void FilmSurface_PreRestore(FILMMOVIE*, FILMHOST*) {}

FILM_EXPORT void FilmSurface_Destroy(FILMMOVIE* m) {
  if (m) Free(m);
}

FILM_EXPORT void FilmSurface_Play(FILMMOVIE* m) {
  if (!m || m->playing) return;
  m->playing = true;
  m->since = m->host->now(m->host->context);
  Advance(m, m->base);
  if (m->sound) m->host->playSound(m->sound, 1);
}

FILM_EXPORT void FilmSurface_Stop(FILMMOVIE* m) {
  if (!m || !m->playing) return;
  m->base = Clock(m);
  m->playing = false;
  if (m->sound) m->host->playSound(m->sound, 0);
}

FILM_EXPORT void FilmSurface_Pause(FILMMOVIE* m) { FilmSurface_Stop(m); }

FILM_EXPORT double FilmSurface_GetPosition(FILMMOVIE* m) {
  if (!m) return 0.0;
  const double t = Clock(m);
  if (m->playing) Advance(m, t);
  return t;
}

FILM_EXPORT void FilmSurface_SetPosition(FILMMOVIE* m, double seconds) {
  if (!m || !std::isfinite(seconds)) return;
  Seek(m, seconds);
  m->base = std::max(0.0, seconds);
  m->since = m->host->now(m->host->context);
  if (!m->playing) Advance(m, m->base);
}

// Playback runs at the clock's own speed.
FILM_EXPORT void FilmSurface_SetSpeed(FILMMOVIE*, double) {}

FILM_EXPORT void FilmSurface_SetVolume(FILMMOVIE* m, int32_t hundredthsDb) {
  if (!m) return;
  m->volume = hundredthsDb;
  if (m->sound) m->host->setSoundVolume(m->sound, hundredthsDb);
}

FILM_EXPORT int32_t FilmSurface_IsPlaying(FILMMOVIE* m) { return m && m->playing ? 1 : 0; }

FILM_EXPORT void FilmSurface_SetRenderFunction(FILMMOVIE* m, FilmRenderFunction f) {
  if (m) m->render = f;
}

FILM_EXPORT void FilmSurface_GetInfo(FILMMOVIE* m, MOVIECREATEINFO* info) {
  if (m && info) *info = m->info;
}
