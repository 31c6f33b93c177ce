// Ogg Vorbis sounds read with libvorbisfile through the data-file layer, so a sound may lie
// loose or inside an archive:
// - CBinaryFile: a positioned view of one opened data file;
// - COggFile: one Vorbis stream over a CBinaryFile, decoded to 16-bit signed little-endian;
// - COggReader: a piece of music made of an optional intro, a loop part and an optional outro;
// - COggListReader: up to 16 voice files read back to back.
// Every reader leaves the rest of a buffer it cannot fill silent (zeros).
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>

struct DATAFILE;
struct VOICELIST;

class CBinaryFile {
 public:
  CBinaryFile() = default;
  virtual ~CBinaryFile();
  CBinaryFile(const CBinaryFile&) = delete;
  CBinaryFile& operator=(const CBinaryFile&) = delete;

  // Closes first; false when the file is found nowhere.
  bool Open(const char* path, const char* defaultArchive);
  // Up to n bytes from the position; 0 without file, for n 0, at the end or on a failed read.
  uint32_t Read(void* buffer, uint32_t n);
  // whence 0 from the start, 1 from the position, 2 from the end. A result below 0 becomes 0.
  // 0 on success; -1 (position kept) for a result past the size, another whence, no file or a
  // failing seek.
  int32_t Seek(int64_t offset, int whence);
  int64_t Tell() const;  // -1 without file
  void Close();

  bool IsOpen() const { return file_ != nullptr; }
  uint32_t Size() const { return size_; }

 private:
  DATAFILE* file_ = nullptr;
  uint32_t position_ = 0;
  uint32_t size_ = 0;
};

// The largest decoded size one sound may ask for (what one sound buffer can hold).
constexpr uint32_t kOggMaxByteSize = 0x0FFFFFFF;

class COggFile {
 public:
  COggFile();
  virtual ~COggFile();
  COggFile(const COggFile&) = delete;
  COggFile& operator=(const COggFile&) = delete;

  // False, leaving everything closed, when the file is missing, is no Vorbis stream, or its
  // length is not a finite positive number or needs more than kOggMaxByteSize.
  bool Open(const char* path, const char* defaultArchive);
  // Decodes into buffer until n bytes are filled or the stream ends; the bytes filled.
  uint32_t Read(void* buffer, uint32_t n);
  // Back to the first sample; a failing seek closes the file. True when rewound.
  bool Rewind();
  void Close();

  bool IsOpen() const { return open_; }
  bool AtEnd() const { return atEnd_; }
  double TotalSeconds() const { return open_ ? total_ : 0.0; }
  // A capacity for the decoded data with a fifth to spare, a multiple of 4; 0 when closed.
  uint32_t ByteSize() const;
  int32_t LengthMs() const;
  int32_t Channels() const;
  int32_t Rate() const;

 private:
  bool open_ = false;
  bool atEnd_ = false;
  OggVorbis_File vorbis_;
  CBinaryFile source_;
  double total_ = 0.0;
};

class COggReader {
 public:
  COggReader() = default;
  virtual ~COggReader();
  COggReader(const COggReader&) = delete;
  COggReader& operator=(const COggReader&) = delete;

  // Empty or null intro and outro paths mean none; the loop part is required.
  bool Open(const char* introPath, const char* loopPath, const char* outroPath, const char* defaultArchive);
  // -1: the loop part repeats for ever; n >= 0: it plays n + 1 times, then the outro.
  void SetLoopCount(int32_t count) { loopCount_ = count; }
  int32_t LoopCount() const { return loopCount_; }
  // Fills n bytes: intro, loop part, outro, then zeros; returns the bytes of sound.
  uint32_t Read(void* buffer, uint32_t n);
  uint32_t ByteSize() const;
  int32_t LengthMs() const;
  int32_t Channels() const;
  int32_t Rate() const;
  void Close();

  bool IsOpen() const { return open_; }

 private:
  bool open_ = false;
  int32_t loopCount_ = -1;
  COggFile intro_;
  COggFile loop_;
  COggFile outro_;
};

class COggListReader {
 public:
  static constexpr int kMaxFiles = 16;

  COggListReader() = default;
  virtual ~COggListReader();
  COggListReader(const COggListReader&) = delete;
  COggListReader& operator=(const COggListReader&) = delete;

  // Opens the listed files (a count above 16 counts as 16), each name as prefix + name +
  // suffix. Fails, leaving everything closed, for a null list, a count of 0 or below, an
  // empty name or a file that does not open.
  bool Open(const VOICELIST* list, const char* defaultArchive, const char* prefix = "", const char* suffix = "");
  // Fills n bytes from the files one after another, then zeros; returns the bytes of sound.
  uint32_t Read(void* buffer, uint32_t n);
  uint32_t ByteSize() const;
  int32_t LengthMs() const;
  int32_t Channels() const;  // of the first file; 0 when closed
  int32_t Rate() const;
  void Close();

  bool IsOpen() const { return open_; }
  int32_t Count() const { return count_; }

 private:
  bool open_ = false;
  COggFile* files_[kMaxFiles] = {};
  int32_t index_ = 0;
  int32_t count_ = 0;
};
