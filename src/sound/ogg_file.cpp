/*
 * Sound is pulled from the top down: a reader asks a stream for bytes, the stream asks
 * libvorbisfile, and the decoder calls back into the positioned file beneath it. Short counts
 * travel back up, and a stream's end flag, set only when a read meets the end or an error, tells
 * the two composite readers to move on to their next piece. Each Open closes first, so an object
 * can be used again. The decoder holds a pointer to the file object inside its stream, so it must
 * be cleared before that file is closed.
 */
#include "sound/ogg_file.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <cstring>
#include <string>

#include "sound/sound.h"
#include "storage/datafile.h"

// ---- CBinaryFile -------------------------------------------------------------------------------

CBinaryFile::~CBinaryFile() { Close(); }

bool CBinaryFile::Open(const char* path, const char* defaultArchive) {
  Close();
  if (!path) return false;
  file_ = DataFile_Open(path, defaultArchive);
  if (!file_) return false;
  // Read and Seek judge every request against this one stored size.
  size_ = DataFile_GetSize(file_);
  position_ = 0;
  return true;
}

uint32_t CBinaryFile::Read(void* buffer, uint32_t n) {
  if (!file_ || n == 0 || !buffer || position_ >= size_) return 0;
  // With size 100 and position 90, a request for 20 becomes 10. The test above has already turned
  // away a position at or past the size, so the subtraction cannot wrap.
  if (n > size_ - position_) n = size_ - position_;
  if (!DataFile_Read(file_, buffer, n)) return 0;
  // The position moves only after a successful read, so a failed one leaves Tell unchanged.
  position_ += n;
  return n;
}

int32_t CBinaryFile::Seek(int64_t offset, int whence) {
  if (!file_) return -1;
  int64_t base;
  switch (whence) {
    case 0: base = 0; break;
    case 1: base = position_; break;
    case 2: base = size_; break;
    default: return -1;
  }
  // Offsets come from the decoder: keep the sum inside 64 bits before it is judged.
  if (offset > INT64_MAX / 2 || offset < INT64_MIN / 2) return -1;
  // For size 100 and whence 2, offset -30 lands on 70, -130 is raised to 0 and 1 is refused.
  // Landing exactly on 100 is allowed, and reads there return 0.
  int64_t target = base + offset;
  if (target < 0) target = 0;
  if (target > static_cast<int64_t>(size_)) return -1;
  if (DataFile_Seek(file_, static_cast<uint32_t>(target)) == 0xFFFFFFFFu) return -1;
  position_ = static_cast<uint32_t>(target);
  return 0;
}

int64_t CBinaryFile::Tell() const { return file_ ? static_cast<int64_t>(position_) : -1; }

void CBinaryFile::Close() {
  position_ = 0;
  size_ = 0;
  if (file_) DataFile_Close(file_);
  file_ = nullptr;
}

// ---- the decoder's callbacks over a CBinaryFile --------------------------------------------

namespace {

size_t OggCallback_Read(void* buffer, size_t size, size_t count, void* source) {
  if (!source || size == 0 || count == 0) return 0;
  size_t bytes = size * count;
  // The product may have wrapped, so the division test decides; either kind of excess is cut to
  // the 32 bits Read accepts.
  if (count > SIZE_MAX / size || bytes > 0xFFFFFFFFu) bytes = 0xFFFFFFFFu;
  return static_cast<CBinaryFile*>(source)->Read(buffer, static_cast<uint32_t>(bytes));
}

int OggCallback_Seek(void* source, ogg_int64_t offset, int whence) {
  if (!source) return -1;
  return static_cast<CBinaryFile*>(source)->Seek(offset, whence);
}

// The decoder closes its source when it is cleared: the file stays open and is only rewound.
int OggCallback_Close(void* source) {
  if (!source) return -1;
  static_cast<CBinaryFile*>(source)->Seek(0, 0);
  return 0;
}

long OggCallback_Tell(void* source) {
  if (!source) return -1;
  return static_cast<long>(static_cast<CBinaryFile*>(source)->Tell());
}

// The working seek callback makes libvorbisfile treat the source as seekable, which ov_time_total
// and ov_pcm_seek both need.
const ov_callbacks kOggCallbacks = {OggCallback_Read, OggCallback_Seek, OggCallback_Close, OggCallback_Tell};

// Lengths in ms of a full list of files still add up inside 32 bits.
constexpr double kMaxSeconds = 0x7FFFFFFF / 1000.0 / 16;

// Holes in a damaged stream are stepped over, but never for ever.
constexpr int kMaxHolesInARow = 64;

}  // namespace

// ---- COggFile ----------------------------------------------------------------------------------

COggFile::COggFile() { std::memset(&vorbis_, 0, sizeof vorbis_); }

COggFile::~COggFile() { Close(); }

bool COggFile::Open(const char* path, const char* defaultArchive) {
  Close();
  if (!path || path[0] == '\0') return false;
  if (!source_.Open(path, defaultArchive)) return false;
  // A cheap probe of the headers comes first; the full open below starts again from a rewound file
  // and a zeroed decoder.
  if (ov_test_callbacks(&source_, &vorbis_, nullptr, 0, kOggCallbacks) != 0) {
    Close();
    return false;
  }
  ov_clear(&vorbis_);  // rewinds through the close callback
  std::memset(&vorbis_, 0, sizeof vorbis_);
  if (source_.Seek(0, 0) != 0 || ov_open_callbacks(&source_, &vorbis_, nullptr, 0, kOggCallbacks) != 0) {
    // libvorbisfile has already cleaned up after its own failed open. open_ is still false here,
    // so Close does not clear the decoder a second time.
    std::memset(&vorbis_, 0, sizeof vorbis_);
    Close();
    return false;
  }
  // Set before the checks below, so that a rejected stream has its decoder freed by Close.
  open_ = true;
  total_ = ov_time_total(&vorbis_, -1);
  const vorbis_info* info = ov_info(&vorbis_, -1);
  // A hostile stream must not ask for more memory than one sound buffer holds.
  const bool usable = info && info->channels > 0 && info->rate > 0 && std::isfinite(total_) && total_ > 0.0 &&
                      total_ < kMaxSeconds &&
                      total_ * static_cast<double>(info->rate) * info->channels * 2.0 * 1.2 < kOggMaxByteSize - 4;
  // The size estimate is the one ByteSize makes, less 4 bytes of room for its rounding. At 44,100
  // Hz stereo it is 211,680 bytes a second, so about 1,268 seconds is the limit. A negative error
  // code from ov_time_total fails the test for a positive length.
  if (!usable) {
    Close();
    return false;
  }
  return true;
}

// ov_read may return less than asked, hence the loop. A buffer filled exactly by the last samples
// leaves atEnd_ false; the next call gets 0 and sets it. Bytes beyond the returned count are not
// written here, so the composite readers zero the buffer beforehand.
uint32_t COggFile::Read(void* buffer, uint32_t n) {
  if (!open_ || !buffer) return 0;
  char* out = static_cast<char*>(buffer);
  uint32_t filled = 0;
  int holes = 0;
  while (filled < n) {
    int bitstream = 0;
    const uint32_t want = n - filled > 0x7FFFFFFFu ? 0x7FFFFFFFu : n - filled;
    long got = ov_read(&vorbis_, out + filled, static_cast<int>(want), 0, 2, 1, &bitstream);
    if (got == 0) {
      atEnd_ = true;
      break;
    }
    if (got < 0) {
      // A gap in the data is stepped over; any other error ends the file here.
      if (got == OV_HOLE && ++holes <= kMaxHolesInARow) continue;
      atEnd_ = true;
      break;
    }
    // Only holes in a row count: the 65th without sound between them ends the file.
    holes = 0;
    if (static_cast<unsigned long>(got) > want) got = static_cast<long>(want);
    filled += static_cast<uint32_t>(got);
  }
  return filled;
}

// The end flag is cleared only after a successful seek, since Read itself does not look at it but
// COggReader decides by it.
bool COggFile::Rewind() {
  if (!open_) return false;
  if (ov_pcm_seek(&vorbis_, 0) != 0) {
    Close();
    return false;
  }
  atEnd_ = false;
  return true;
}

void COggFile::Close() {
  // The decoder is cleared while the source is still open: its close callback only rewinds.
  if (open_) ov_clear(&vorbis_);
  source_.Close();
  total_ = 0.0;
  open_ = false;
  atEnd_ = false;
  std::memset(&vorbis_, 0, sizeof vorbis_);
}

uint32_t COggFile::ByteSize() const {
  if (!open_) return 0;
  const double perSecond = static_cast<double>(Rate()) * Channels() * 2;
  uint32_t b = static_cast<uint32_t>(total_ * perSecond * 1.2);
  // A quarter second of mono at 22,050 Hz gives 13,230 bytes with the spare fifth, rounded up to
  // 13,232.
  return (b + 3u) & ~3u;
}

int32_t COggFile::LengthMs() const {
  if (!open_) return 0;
  // Rounds a part of a millisecond up: 1.2345 seconds gives 1,235.
  return static_cast<int32_t>(total_ * 1000.0 + 0.999);
}

int32_t COggFile::Channels() const {
  if (!open_) return 0;
  const vorbis_info* info = ov_info(const_cast<OggVorbis_File*>(&vorbis_), -1);
  return info ? info->channels : 0;
}

int32_t COggFile::Rate() const {
  if (!open_) return 0;
  const vorbis_info* info = ov_info(const_cast<OggVorbis_File*>(&vorbis_), -1);
  return info ? static_cast<int32_t>(info->rate) : 0;
}

// ---- COggReader --------------------------------------------------------------------------------

COggReader::~COggReader() { Close(); }

bool COggReader::Open(const char* introPath, const char* loopPath, const char* outroPath,
                      const char* defaultArchive) {
  Close();
  const bool ok = (!introPath || introPath[0] == '\0' || intro_.Open(introPath, defaultArchive)) &&
                  loop_.Open(loopPath, defaultArchive) &&
                  (!outroPath || outroPath[0] == '\0' || outro_.Open(outroPath, defaultArchive));
  if (!ok) {
    Close();
    return false;
  }
  open_ = true;
  return true;
}

uint32_t COggReader::Read(void* buffer, uint32_t n) {
  if (!buffer) return 0;
  std::memset(buffer, 0, n);
  if (!open_) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t filled = 0;
  while (intro_.IsOpen() && !intro_.AtEnd() && filled < n) filled += intro_.Read(out + filled, n - filled);
  if (filled >= n) return filled;

  // With loopCount_ 2 the part plays, is rewound at 2 and again at 1, and then ends at 0: three
  // passes. A count of -1 is never lowered, so the outro follows only if the loop part fails.
  if ((loop_.IsOpen() && !loop_.AtEnd()) || loopCount_ != 0) {
    // A loop part that cannot be rewound, or gives nothing from its start, ends the loop step:
    // an endless count must not spin for ever on it.
    bool emptyPass = false;
    while (filled < n) {
      if (!loop_.IsOpen() || loop_.AtEnd()) {
        if (loopCount_ == 0 || emptyPass || !loop_.Rewind()) break;
        if (loopCount_ > 0) --loopCount_;
        emptyPass = true;
      }
      const uint32_t got = loop_.Read(out + filled, n - filled);
      // If the flag is still set at the next end, the whole pass gave no sound.
      if (got > 0) emptyPass = false;
      filled += got;
    }
    if (filled >= n) return filled;
  }

  while (outro_.IsOpen() && !outro_.AtEnd() && filled < n) filled += outro_.Read(out + filled, n - filled);
  return filled;
}

// The loop part counts once, whatever the loop count; absent parts add 0.
uint32_t COggReader::ByteSize() const { return intro_.ByteSize() + loop_.ByteSize() + outro_.ByteSize(); }

int32_t COggReader::LengthMs() const { return intro_.LengthMs() + loop_.LengthMs() + outro_.LengthMs(); }

int32_t COggReader::Channels() const { return open_ && loop_.IsOpen() ? loop_.Channels() : 0; }

int32_t COggReader::Rate() const { return open_ && loop_.IsOpen() ? loop_.Rate() : 0; }

// loopCount_ is kept, so a count set before Open still holds after it.
void COggReader::Close() {
  open_ = false;
  intro_.Close();
  loop_.Close();
  outro_.Close();
}

// ---- COggListReader ----------------------------------------------------------------------------

COggListReader::~COggListReader() { Close(); }

bool COggListReader::Open(const VOICELIST* list, const char* defaultArchive, const char* prefix,
                          const char* suffix) {
  Close();
  if (!list || list->count <= 0) return false;
  const int32_t count = list->count > kMaxFiles ? kMaxFiles : list->count;
  for (int32_t i = 0; i < count; ++i) {
    const char* name = list->names[i];
    // A name may fill its whole field without a terminator, so the length is bounded.
    const size_t len = strnlen(name, kVoiceNameBytes);
    if (len == 0) {
      Close();
      return false;
    }
    const std::string path = std::string(prefix ? prefix : "") + std::string(name, len) + (suffix ? suffix : "");
    COggFile* file = new (std::nothrow) COggFile;
    if (!file) {
      Close();
      return false;
    }
    // Stored before it is opened, so that Close deletes it if the open fails.
    files_[count_++] = file;
    if (!file->Open(path.c_str(), defaultArchive)) {
      Close();
      return false;
    }
  }
  index_ = 0;
  open_ = true;
  return true;
}

uint32_t COggListReader::Read(void* buffer, uint32_t n) {
  if (!buffer) return 0;
  std::memset(buffer, 0, n);
  if (!open_ || index_ >= count_) return 0;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  uint32_t filled = 0;
  while (filled < n) {
    if (!files_[index_]->IsOpen() || files_[index_]->AtEnd()) {
      // Past the last file index_ stays equal to count_, so later calls return silence at once;
      // the list is not rewound.
      if (++index_ >= count_) break;
      continue;
    }
    filled += files_[index_]->Read(out + filled, n - filled);
  }
  return filled;
}

uint32_t COggListReader::ByteSize() const {
  uint32_t sum = 0;
  for (int32_t i = 0; i < count_; ++i) sum += files_[i]->ByteSize();
  return sum;
}

int32_t COggListReader::LengthMs() const {
  int32_t sum = 0;
  for (int32_t i = 0; i < count_; ++i) sum += files_[i]->LengthMs();
  return sum;
}

int32_t COggListReader::Channels() const { return open_ && count_ > 0 ? files_[0]->Channels() : 0; }

int32_t COggListReader::Rate() const { return open_ && count_ > 0 ? files_[0]->Rate() : 0; }

void COggListReader::Close() {
  // Unused slots are null, which delete ignores, and clearing each pointer lets Close run again
  // from the destructor.
  for (COggFile*& file : files_) {
    delete file;
    file = nullptr;
  }
  count_ = 0;
  index_ = 0;
  open_ = false;
}
