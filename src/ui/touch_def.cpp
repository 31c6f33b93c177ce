/*
 * Turns the text of a definition file into a TOUCHDEF. ReadSection copies one named section out of
 * the text and hands the value of each wanted line to a callback, which stores it with the help of
 * ReadName or ReadFileSets. Touch_ParseDefinition reads the general section first, then the three
 * zones, then the two closing lists, and goes no further once a section fails. The result is all
 * or nothing: a failed parse leaves the definition zeroed.
 */
#include <cstring>
#include <string>
#include <vector>

#include "storage/def_reader.h"
#include "ui/touch.h"

namespace {

// The order must match kKeys in KeyOf, which returns the index plus one: "area" has index 2 and
// gives kArea, 3. Zero stays free for an unknown key.
enum : int { kChara = 1, kVoice, kArea, kFlagNo, kFlagMax, kVoiceChannel, kValueMin, kValueMax, kFileSet };

int KeyOf(const char* token) {
  static const char* const kKeys[] = {"chara", "voice", "area", "flagno", "flagmax", "voicechannel",
                                      "valuemin", "valuemax", "fileset"};
  // The comparison is exact, so the case of the letters matters.
  for (int i = 0; i < 9; ++i)
    if (std::strcmp(token, kKeys[i]) == 0) return i + 1;
  return 0;
}

// Calls line(key, value) for each "key = value" line of the section's body whose key is one of
// wanted; false when such a line has no "=" or line() fails. Missing section: true, nothing read.
template <class Line>
bool ReadSection(const char* text, const char* name, std::initializer_list<int> wanted, Line line) {
  // Room for the whole text and a terminator is an upper bound for any section taken from it.
  std::vector<char> body(std::strlen(text) + 1, 0);
  if (!Def_FindSection(text, name, body.data(), body.size())) return true;
  // Blank skipping crosses line breaks: each line is taken from its first non-blank byte.
  for (const char* p = Def_SkipBlanks(body.data()); p && *p; p = Def_SkipBlanks(Def_NextLine(p))) {
    const char* start = p;
    if (Def_EndOfLine(start) == start) continue;
    char key[64];
    if (!Def_ParseString(key, sizeof key, start)) continue;
    const int k = KeyOf(key);
    bool read = false;
    for (int w : wanted) read = read || w == k;
    // Other keys are passed over before "=" is looked for, so an unknown line without one does not
    // fail the section.
    if (!read) continue;
    const char* eq = Def_FindEquals(start);
    if (!eq) return false;
    if (!line(k, eq + 1)) return false;
  }
  return true;
}

// A name token into a 32-byte field; then the position after a following comma (null: none).
bool ReadName(char (&out)[kTouchNameBytes], const char* p, const char** after) {
  const char* end = nullptr;
  if (!Def_ParseString(out, sizeof out, p, &end)) return false;
  // The byte is tested as well as the pointer, so a result that points at anything but a comma
  // counts as none.
  const char* comma = Def_FindCharInLine(end, ',');
  *after = (comma && *comma == ',') ? comma + 1 : nullptr;
  return true;
}

// Each line gives an image name, a voice name and an area number, separated by commas. All three
// go into locals first, so a malformed line adds nothing to the list and fails the section, even
// when the list is already full.
bool ReadFileSets(const char* text, const char* name, TOUCHFILESETS* list) {
  return ReadSection(text, name, {kFileSet}, [list](int, const char* v) {
    char image[kTouchNameBytes] = {}, voice[kTouchNameBytes] = {};
    const char* p = nullptr;
    if (!ReadName(image, v, &p)) return false;
    if (!p || !ReadName(voice, p, &p)) return false;
    int32_t area = 0;
    if (!p || !Def_ParseIntOrSymbol(p, &area)) return false;
    // The lists hold eight file sets: a ninth line is ignored.
    if (list->count >= kTouchSets) return true;
    const int32_t i = list->count++;
    std::memcpy(list->images[i], image, sizeof image);
    std::memcpy(list->voices[i], voice, sizeof voice);
    list->areaSets[i] = area;
    return true;
  });
}

}  // namespace

bool Touch_ParseDefinition(const char* text, TOUCHDEF* def) {
  if (!def) return false;
  // Cleared before text is checked, so a null text also leaves an empty definition behind.
  std::memset(def, 0, sizeof *def);
  if (!text) return false;
  // The voice key is wanted although its value is unused, so a voice line without "=" still fails
  // the parse.
  bool ok = ReadSection(text, "standard", {kChara, kVoice, kArea, kFlagNo, kFlagMax, kVoiceChannel},
                        [def](int k, const char* v) {
                          const char* after = nullptr;
                          switch (k) {
                            case kChara: return ReadName(def->chara, v, &after);
                            case kArea: {
                              int32_t n = 0;
                              // An area whose number cannot be read, or outside 0-7, is skipped.
                              if (!Def_ParseIntOrSymbol(v, &n) || n < 0 || n >= kTouchSets) return true;
                              const char* comma = Def_FindCharInLine(v, ',');
                              // An area without a comma is skipped, but one with a comma and no
                              // readable name fails the whole parse.
                              if (!comma || *comma != ',') return true;
                              char name[kTouchNameBytes] = {};
                              if (!ReadName(name, comma + 1, &after)) return false;
                              std::memcpy(def->areaImages[n], name, sizeof name);
                              return true;
                            }
                            // The number is parsed first and "|| true" then drops the outcome, so
                            // an unreadable number does not end the section.
                            case kFlagNo: return Def_ParseIntOrSymbol(v, &def->flagNo) || true;
                            case kFlagMax: return Def_ParseIntOrSymbol(v, &def->flagMax) || true;
                            case kVoiceChannel: return Def_ParseIntOrSymbol(v, &def->voiceChannel) || true;
                            default: return true;  // voice: accepted and ignored
                          }
                        });
  const char* zoneNames[3] = {"head", "bust", "crotch"};
  for (int z = 0; ok && z < 3; ++z) {
    TOUCHZONE& zone = def->zones[z];
    ok = ReadSection(text, zoneNames[z], {kValueMin, kValueMax}, [&zone](int k, const char* v) {
      // Only the two wanted keys arrive here, so anything but kValueMin is kValueMax.
      Def_ParseIntOrSymbol(v, k == kValueMin ? &zone.valueMin : &zone.valueMax);
      return true;
    });
    // The zone "head" takes its file sets from the sections "head_success" and "head_failure"; a
    // missing one leaves its list empty.
    const std::string success = std::string(zoneNames[z]) + "_success";
    const std::string failure = std::string(zoneNames[z]) + "_failure";
    ok = ok && ReadFileSets(text, success.c_str(), &zone.success) && ReadFileSets(text, failure.c_str(), &zone.failure);
  }
  ok = ok && ReadFileSets(text, "leave", &def->leave) && ReadFileSets(text, "maximum", &def->maximum);
  // Sections read before the failure have already filled fields, which must not reach the caller
  // half done.
  if (!ok) std::memset(def, 0, sizeof *def);
  return ok;
}
