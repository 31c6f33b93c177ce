/*
 * Goes through the engine's own data-file layer to fetch an entry, then feeds what it read to
 * ArchiveWriter for a reduced archive built in memory. Failure travels as an empty vector, so
 * callers test for emptiness.
 */
#include "support/archive_entry.h"

#include "storage/datafile.h"
#include "support/archive_writer.h"
#include "support/opcodes.h"
#include "support/script_builder.h"

std::vector<uint8_t> ArchiveEntry_Read(const std::string& archivePath, const std::string& name) {
  // A path beside the archive, so that no plain file of the bare name elsewhere answers.
  const size_t slash = archivePath.find_last_of('/');
  // For "games/a/x.arc" and "graphic.bin" this gives "games/a/graphic.bin"; without a slash the
  // bare name is used.
  const std::string path = (slash == std::string::npos ? std::string() : archivePath.substr(0, slash + 1)) + name;
  DATAFILE* f = DataFile_OpenEntry(path.c_str(), archivePath.c_str());
  if (!f) return {};
  std::vector<uint8_t> bytes(DataFile_GetSize(f));
  // A zero-length entry skips the read and gives the same empty result as a failure.
  const bool ok = bytes.empty() || DataFile_ReadAll(f, bytes.data());
  DataFile_Close(f);
  if (!ok) bytes.clear();
  return bytes;
}

std::vector<uint8_t> ArchiveEntry_GameWithoutTextImage(const std::string& archivePath) {
  const std::vector<uint8_t> graphic = ArchiveEntry_Read(archivePath, "graphic.bin");
  if (graphic.empty()) return {};
  ScriptBuilder s;
  s.Op(sb::kEnd);
  return ArchiveWriter()
      .Add("scenario.dat", s.Scenario())
      .Add("filename.dat", s.FileNames())
      .Add("graphic.bin", graphic)
      .Build();
}
