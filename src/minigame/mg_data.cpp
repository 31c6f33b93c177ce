/*
 * Turns the mini-games' definition texts into numbers the games can use. A file is loaded whole,
 * cut into sections, and then read line by line: the first word becomes a keyword number and the
 * text after "=" becomes a value or a time. MgData_FindSection runs that whole path for one
 * keyword and value. Texts are Shift-JIS, so the section walker steps over double-byte characters
 * as pairs. Nothing is kept between calls, and a loaded buffer belongs to the caller until it is
 * handed to MgData_Free.
 */
#include "minigame/mg_data.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/base_folder.h"
#include "platform/sjis.h"
#include "storage/datafile.h"
#include "storage/def_reader.h"

// An entry's position is its keyword number ("map" is 1, "mapsize" 4), so inserting a word
// renumbers those after it. New entries must be lower case, because MgData_Keyword lowers just the
// word it is given.
const char* const MgKeywords[kMgKeywordCount + 2] = {
    "REM",
    // box-pushing game
    "map", "cargo", "chara", "mapsize", "cargonum", "invisiblenum", "smashremain", "timeremain", "cargopoint",
    "timepoint", "clearpoint",
    // cleaning game
    "starttime", "startphase", "stagesetting",
    // fishing game
    "blank", "nohit", "fish", "fishno", "start", "weight", "power", "adjust", "message",
    // treasure game
    "placeno", "time", "drop", "charano", "matchitem", "matchplace", "operationno", "addtime", "adddrop",
    "weatherno", "treasureno", "match",
    // ship game
    "stageno", "fieldsize", "startpoint", "goalline", "obj", "type", "score", "effect", "attrib", "movetype",
    "movevalue",
    // concert game
    "bgmsrc", "note", "clearscore",
    // dungeon game (the spellings are those of the texts)
    "itemno", "skill", "hp", "atk", "def", "spd", "slot", "require", "subtype", "satuety", "addhp", "addatk",
    "adddef", "addspd", "addslot", "addparam", "eraseattrib", "chgparam", "resetparam", "addpoint", "addmoney",
    "validturn", "validcount", "itemup", "descript", "rarity", "upgrade", "skillno", "regist", "dropupper",
    "useskillpoint", "maxskillpoint", "enemyno", "action", "atkabnormal", "addbyaction", "addbyframe", "dropitem",
    "weekpoint", "abnormalno", "abparam", "pursuit", "attackgain", "defencegain", "accuracygain", "byframe",
    "durationturn", "setitem", "settingno", "enemyactioncountbyframe", "friendskillcountbyframe",
    "recovercountcoldbyframe", "recovercountcoldbyaction", "damegepointcoldbyframe", "damegepointcoldbyaction",
    "recovercountheatbyframe", "recovercountheatbyaction", "recovercountpoisonbyaction", "consumesatietybyaction",
    "recovercounttiredbyaction", "recovercounttiredbypunch", "recovercountdizzybyaction",
    "recovercountallergybyaction", "recovercountfearbyaction", "recovercounthitensionbyaction",
    "friendskillcountbyaction", "talktips", "maxcarryitem", "cardselectscore", "cardappearper",
    "cardeventperbright", "cardeventperdark", "cardeventpersuspic", "cardeventpersecret", "ghostper",
    "treasureper", "passageachieve", "talktipspattern", "lastboss", "clearbonusitem", "clearbonusmoney",
    "clearbonusexp", "clearbonusscore", "decpartnersan", "recoverothersan",
    nullptr,
};

// Names of unrelated sets share this table, so a value says nothing without its keyword: 1 is
// "fire" as well as "equip". The first matching name wins; "recoversan" stands twice with the same
// value. Fire, water, thunder, light and dark are the element bits used in mg_item.cpp.
const MGCONSTANT MgConstants[kMgConstantCount] = {
    {1, "cantcrush"},      {1, "powerup"},        {2, "possession"},    {1, "random"},
    {2, "fixed"},          {3, "triger_approach"}, {-10000, "reset"},   {1, "equip"},
    {2, "portion"},        {3, "material"},       {0, "neutral"},       {1, "fire"},
    {2, "water"},          {4, "thunder"},        {8, "light"},         {16, "dark"},
    {32, "special"},       {1, "assistchara"},    {2, "remainhp"},      {3, "itemsubtype"},
    {1, "recoverhp"},      {2, "recoversan"},     {3, "recoversick"},   {4, "addmaxhp"},
    {5, "addatk"},         {6, "adddef"},         {7, "addspd"},        {8, "addrandst"},
    {9, "resetst"},        {10, "addskill"},      {11, "addattrib"},    {2, "recoversan"},
    {12, "addskillgauge"}, {13, "autoheal"},      {14, "protectsick"},  {15, "escapepatrole"},
    {16, "escapebattle"},  {17, "specialkey"},    {18, "addslot"},      {19, "deposititem"},
    {20, "chargeatk"},     {21, "incleaseatk"},   {22, "drainhp"},      {23, "unrelatedatk"},
    {24, "avoidup"},       {25, "stunatk"},       {26, "reductshield"}, {28, "addenemyactframe"},
    {29, "refrectshield"}, {30, "roundhouse"},    {31, "qualityupdrop"}, {32, "extraattack"},
    {33, "partnerup"},     {34, "registup"},      {35, "accuracyup"},   {36, "criticalup"},
    {37, "changeattrib"},  {38, "upgradedrop"},   {39, "doubledrop"},   {1, "snack"},
    {2, "curry"},          {3, "drink"},          {4, "other"},         {0, "enemy"},
    {1, "friend"},         {0, "off"},            {1, "on"},            {0, "value"},
    {1, "percent"},        {1, "prohibit"},       {2, "permit"},        {1, "cold"},
    {2, "heat"},           {4, "poison"},         {8, "hungry"},        {16, "tired"},
    {32, "dizzy"},         {64, "allergy"},       {128, "fear"},        {256, "hitension"},
};

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A lead byte right before the NUL does not count as a pair, so a step of two cannot jump over the
// end of the text.
bool IsLead(const char* p) { return PlatText_IsSjisLead(static_cast<unsigned char>(*p)) && p[1] != '\0'; }

bool IsCommentStart(const char* p) { return *p == ';' || (p[0] == '/' && p[1] == '/'); }

// The comma ends a value too, so in a list just the first entry is read.
bool EndsValue(char c) {
  return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ',' || c == '=';
}

}  // namespace

char* MgData_LoadFile(const char* name, uint32_t* size) {
  if (!name) return nullptr;
  const std::string path = BaseFolder + name;
  DATAFILE* file = DataFile_Open(path.c_str(), kMgDataArchive);
  if (!file) return nullptr;
  const uint32_t n = DataFile_GetSize(file);
  // The four extra zero bytes end the text, since the file itself need not contain a NUL.
  char* buffer = static_cast<char*>(std::calloc(static_cast<size_t>(n) + 4, 1));
  // The file is closed on success and failure alike, before the result is looked at.
  const bool ok = buffer && DataFile_ReadAll(file, buffer);
  DataFile_Close(file);
  if (!ok) {
    std::free(buffer);
    return nullptr;
  }
  if (size) *size = n;
  return buffer;
}

char* MgData_LoadSection(const char* name, const char* section) {
  uint32_t size = 0;
  char* text = MgData_LoadFile(name, &size);
  // MgData_Free accepts null, so one branch serves both a failed load and a missing section name.
  if (!text || !section) {
    MgData_Free(text);
    return nullptr;
  }
  // A section cannot be longer than its file, so a buffer of the file's size has room for it.
  char* body = static_cast<char*>(std::calloc(static_cast<size_t>(size) + 4, 1));
  const bool found = body && Def_FindSection(text, section, body, static_cast<size_t>(size) + 4);
  MgData_Free(text);
  if (!found) {
    std::free(body);
    return nullptr;
  }
  return body;
}

int32_t MgData_Free(char* buffer) {
  if (!buffer) return 0;
  std::free(buffer);
  return 1;
}

// Made for a loop: pass the returned position back in until it is null.
const char* MgData_NextSection(const char* p, char* name, size_t nameSize, char* body, size_t size) {
  if (!p || !name || !body || nameSize == 0 || size == 0) return nullptr;
  // 1. The next "[" outside comments and double-byte characters.
  while (*p != '[') {
    if (*p == '\0') return nullptr;
    // The second byte of a Shift-JIS character can equal "[" or "]". Stepping in pairs keeps it
    // from being taken for a section mark.
    if (IsLead(p)) {
      p += 2;
    } else if (IsCommentStart(p)) {
      p = Def_NextLine(p);
      if (!p) return nullptr;
    } else {
      ++p;
    }
  }
  ++p;
  // 2. The name, cut to its own buffer; the rest of a longer name is passed over.
  size_t n = 0;
  // Once one character does not fit, later ones are dropped even if they would. With nameSize 4,
  // "ab", a double-byte character and "c" give "ab", not "abc".
  bool full = false;
  while (*p != '\0' && *p != ']') {
    const size_t width = IsLead(p) ? 2 : 1;
    if (!full && n + width <= nameSize - 1) {
      std::memcpy(name + n, p, width);
      n += width;
    } else {
      full = true;
    }
    p += width;
  }
  name[n] = '\0';
  if (*p == ']') ++p;
  // 3. The body up to the next "[", without comments, cut to its buffer.
  n = 0;
  while (*p != '\0' && *p != '[') {
    // Comment text is passed over without touching n, so it takes no room in the body.
    if (IsCommentStart(p)) {
      p = Def_EndOfLine(p);
      continue;
    }
    const size_t width = IsLead(p) ? 2 : 1;
    // Stops before a character that would not fit whole, so a pair is not split. The returned
    // position then lies inside this section, and the next call searches on from there for "[".
    if (n + width > size - 1) break;
    std::memcpy(body + n, p, width);
    n += width;
    p += width;
  }
  body[n] = '\0';
  return p;
}

int32_t MgData_Keyword(const char* word) {
  if (!word) return 0;
  // Starts at 1 to leave out "REM", which keeps 0 free to mean no match.
  for (int32_t k = 1; MgKeywords[k]; ++k) {
    const char* entry = MgKeywords[k];
    size_t i = 0;
    while (entry[i] != '\0' && Lower(word[i]) == entry[i]) ++i;
    // Both words must end together: "mapsize" does not match the entry "map".
    if (entry[i] == '\0' && word[i] == '\0') return k;
  }
  return 0;
}

bool MgData_ParseValue(const char* text, int32_t* out) {
  if (!text || !out) return false;
  // The first character picks the parser. A digit or "-" settles it, and a failure there does not
  // go on to the named constants.
  if (*text >= '0' && *text <= '9') {
    uint32_t u = 0;
    if (!Def_ParseUnsignedInt(text, &u)) return false;
    *out = static_cast<int32_t>(u);
    return true;
  }
  if (*text == '-') return Def_ParseSignedInt(text, out);
  // A leading "b" may be a binary number or the start of a name, so a failed parse falls through
  // to the constants.
  if (*text == 'b') {
    uint32_t u = 0;
    if (Def_ParseUnsignedInt(text, &u)) {
      *out = static_cast<int32_t>(u);
      return true;
    }
  }
  for (const MGCONSTANT& c : MgConstants) {
    size_t i = 0;
    while (c.name[i] != '\0' && Lower(text[i]) == c.name[i]) ++i;
    // The name must be followed by a delimiter: "Fire,water" gives 1, while "fireball" does not
    // match "fire".
    if (c.name[i] == '\0' && EndsValue(text[i])) {
      *out = c.value;
      return true;
    }
  }
  return false;
}

// Works in unsigned arithmetic, so oversized numbers wrap instead of overflowing a signed integer.
// Null or non-numeric text gives 0.
bool MgData_ParseTime(const char* text, int32_t* out) {
  if (!out) return true;
  // Up to three runs joined by ":" and then one run after ".".
  uint32_t runs[3] = {};
  int32_t count = 0;
  uint32_t fraction = 0;
  bool point = false;
  const char* p = text ? text : "";
  // Reads one run of digits and moves p past it. An empty run counts as 0, so ":30" is 30 seconds.
  auto digits = [&p]() {
    uint32_t v = 0;
    while (*p >= '0' && *p <= '9') v = v * 10u + static_cast<uint32_t>(*p++ - '0');
    return v;
  };
  runs[count++] = digits();
  while (count < 3 && *p == ':') {
    ++p;
    runs[count++] = digits();
  }
  if (*p == '.') {
    ++p;
    point = true;
    fraction = digits();
  }
  // The number of runs sets the units. "1:30.250" is 60000 + 30000 + 250 = 90250, and "1:02:03" is
  // 3723000. The fraction is added as whole milliseconds, so "2.5" gives 2005, not 2500.
  uint32_t ms = 0;
  if (count == 1)
    ms = point ? runs[0] * 1000u : runs[0];  // a bare number is milliseconds already
  else if (count == 2)
    ms = runs[0] * 60000u + runs[1] * 1000u;
  else
    ms = runs[0] * 3600000u + runs[1] * 60000u + runs[2] * 1000u;
  *out = static_cast<int32_t>(ms + fraction);
  return true;
}

const char* MgData_SkipSpaces(const char* p) {
  if (!p) return nullptr;
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

const char* MgData_LineValue(const char* line) {
  const char* eq = Def_FindEquals(line);
  if (!eq) return nullptr;
  const char* v = MgData_SkipSpaces(eq + 1);
  return *v == '\0' || *v == '\n' || *v == '\r' ? nullptr : v;
}

bool MgData_SectionHas(const char* body, int32_t keyword, int32_t value) {
  char token[1024];
  for (const char* line = body; line && *line; line = Def_NextLine(line)) {
    const char* p = Def_SkipBlanks(line);
    if (!p || !*p) break;
    Def_ParseString(token, sizeof token, p);
    // Unknown words also give 0, so a keyword of 0 must be refused or it would match them.
    if (MgData_Keyword(token) != keyword || keyword == 0) continue;
    const char* v = MgData_LineValue(p);
    int32_t got = 0;
    // Compares the first value of the line. A mismatch does not end the search, as the keyword may
    // come again on a later line.
    if (v && MgData_ParseValue(v, &got) && got == value) return true;
  }
  return false;
}

bool MgData_FindSection(const char* name, int32_t keyword, int32_t value, char* outName, size_t outSize) {
  char* text = MgData_LoadFile(name);
  if (!text) return false;
  // Def_NextSection is given no sizes, so both buffers need the full sizes its header defines.
  auto sectionName = std::make_unique<char[]>(kDefSectionNameSize);
  auto body = std::make_unique<char[]>(kDefSectionBodySize);
  bool found = false;
  for (const char* p = text; (p = Def_NextSection(p, sectionName.get(), body.get())) != nullptr;) {
    if (!MgData_SectionHas(body.get(), keyword, value)) continue;
    if (outName && outSize > 0) {
      // strncpy leaves out the NUL when the name fills the room, hence the explicit one. outName
      // stays untouched when no section matches.
      std::strncpy(outName, sectionName.get(), outSize - 1);
      outName[outSize - 1] = '\0';
    }
    found = true;
    break;
  }
  MgData_Free(text);
  return found;
}
