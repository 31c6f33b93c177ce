/*
 * Encodes PCM to Ogg Vorbis in memory, and decodes such bytes back to PCM. Encoding feeds samples
 * to the Vorbis analysis, whose blocks become packets, and the Ogg stream gathers those into pages
 * that are appended to the output. Decoding lets vorbisfile read the byte vector through the small
 * read, seek and tell callbacks.
 */
#include "support/ogg_writer.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cstring>

namespace {

// A page points into memory owned by the stream, so its bytes must be copied before the stream is
// used again.
void Append(std::vector<uint8_t>* out, const ogg_page& page) {
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}

// pos never goes beyond the size of bytes; MemRead's unsigned subtraction depends on that.
struct MEMSOURCE {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

size_t MemRead(void* buf, size_t size, size_t count, void* src) {
  auto* m = static_cast<MEMSOURCE*>(src);
  size_t n = size * count;
  // A request beyond the end is cut short: with 10 bytes left, asking for 4096 gives 10, and the
  // next read gives 0, the end of the data.
  if (n > m->bytes->size() - m->pos) n = m->bytes->size() - m->pos;
  std::memcpy(buf, m->bytes->data() + m->pos, n);
  m->pos += n;
  return n;
}

int MemSeek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<MEMSOURCE*>(src);
  ogg_int64_t base = whence == 0 ? 0 : whence == 1 ? static_cast<ogg_int64_t>(m->pos)
                                                   : static_cast<ogg_int64_t>(m->bytes->size());
  ogg_int64_t t = base + off;
  // The position just behind the last byte is allowed, since the decoder finds the length by
  // seeking to the end and asking for the position. A refused seek leaves pos as it was.
  if (t < 0 || t > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
  m->pos = static_cast<size_t>(t);
  return 0;
}

long MemTell(void* src) { return static_cast<long>(static_cast<MEMSOURCE*>(src)->pos); }

}  // namespace

std::vector<uint8_t> OggWriter_Encode(const std::vector<int16_t>& pcm, int channels, int rate, int serial,
                                      float quality) {
  std::vector<uint8_t> out;
  if (channels < 1 || channels > 2 || rate <= 0) return out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  // The three headers must come in this order, and the flush after them closes their last page,
  // because Vorbis audio has to begin on a fresh page.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) Append(&out, page);

  // Takes out each block that is ready. Only full pages are written here; a partly filled one
  // waits for more packets or the final flush.
  auto drain = [&] {
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) Append(&out, page);
      }
    }
  };
  // Samples that do not fill a frame are dropped: 5 stereo samples make 2 frames.
  const size_t frames = pcm.size() / static_cast<size_t>(channels);
  constexpr size_t kChunk = 1024;
  for (size_t done = 0; done < frames;) {
    // 2500 frames go in as 1024, 1024 and 452.
    const size_t n = frames - done < kChunk ? frames - done : kChunk;
    float** in = vorbis_analysis_buffer(&vd, static_cast<int>(n));
    for (size_t i = 0; i < n; ++i)
      for (int c = 0; c < channels; ++c)
        in[c][i] = pcm[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
    vorbis_analysis_wrote(&vd, static_cast<int>(n));
    done += n;
    drain();
  }
  vorbis_analysis_wrote(&vd, 0);  // the end of the stream
  drain();
  while (ogg_stream_flush(&os, &page) != 0) Append(&out, page);

  // The info is cleared last because the analysis state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<uint8_t> OggWriter_Decode(const std::vector<uint8_t>& ogg) {
  std::vector<uint8_t> pcm;
  MEMSOURCE src{&ogg, 0};
  OggVorbis_File vf;
  // There is no close callback: the bytes belong to the caller.
  const ov_callbacks cb = {MemRead, MemSeek, nullptr, MemTell};
  if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) return pcm;
  char buf[4096];
  for (;;) {
    int bitstream = 0;
    long got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &bitstream);
    // A gap in the data is skipped; the end or another error stops the loop, keeping what was
    // decoded so far.
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    pcm.insert(pcm.end(), buf, buf + got);
  }
  ov_clear(&vf);
  return pcm;
}
