#include "platform/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// One iconv descriptor per thread and direction; iconv_t is not safe to share.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts in, replacing each unconvertible input unit (skipUnit bytes) by repl.
  std::string Run(std::string_view in, size_t skipUnit, std::string_view repl) {
    std::string out;
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
      char* dst = buf;
      size_t dstLeft = sizeof(buf);
      size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf, static_cast<size_t>(dst - buf));
      if (r != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence at the end): replace and skip.
      out.append(repl);
      size_t skip = skipUnit;
      if (skipUnit == 0) {  // UTF-8 input: skip one whole sequence when we can tell its length
        unsigned char c = static_cast<unsigned char>(*src);
        skip = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      }
      if (skip > srcLeft) skip = srcLeft;
      src += skip;
      srcLeft -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = buf;
    size_t dstLeft = sizeof(buf);
    iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    return out;
  }

 private:
  iconv_t cd_;
};

Converter& SjisToUtf8() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
}
Converter& Utf8ToSjis() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

bool IsUserDefinedArea(uint16_t code) { return code >= 0xF040 && code <= 0xF9FC; }

}  // namespace

std::string PlatText_SjisToUtf8(std::string_view sjis) {
  // A lead byte followed by a byte that does not complete it: replace the lead alone so the
  // following byte is still read as a character of its own.
  return SjisToUtf8().Run(sjis, 1, "\xEF\xBF\xBD");
}

std::u32string PlatText_SjisToUtf32(std::string_view sjis) {
  std::string utf8 = PlatText_SjisToUtf8(sjis);
  std::u32string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp;
    size_t n;
    if (c < 0x80) { cp = c; n = 1; }
    else if (c >= 0xF0) { cp = c & 0x07; n = 4; }
    else if (c >= 0xE0) { cp = c & 0x0F; n = 3; }
    else { cp = c & 0x1F; n = 2; }
    if (i + n > utf8.size()) break;
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

std::string PlatText_Utf8ToSjis(std::string_view utf8) { return Utf8ToSjis().Run(utf8, 0, "?"); }

char32_t PlatText_SjisCodeToUnicode(uint16_t code) {
  if (IsUserDefinedArea(code)) return 0;
  char bytes[2];
  size_t n;
  if (code > 0xFF) {
    bytes[0] = static_cast<char>(code >> 8);
    bytes[1] = static_cast<char>(code & 0xFF);
    n = 2;
    if (!PlatText_IsSjisLead(static_cast<unsigned char>(bytes[0]))) return 0;
  } else {
    bytes[0] = static_cast<char>(code);
    n = 1;
    if (PlatText_IsSjisLead(static_cast<unsigned char>(bytes[0]))) return 0;
  }
  std::u32string s = PlatText_SjisToUtf32(std::string_view(bytes, n));
  if (s.size() != 1 || s[0] == 0xFFFD) return 0;
  return s[0];
}

void PlatText_UpperSjis(std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (PlatText_IsSjisLead(c)) {
      ++i;  // the trail byte is part of the character, never a letter
      continue;
    }
    if (c >= 'a' && c <= 'z') s[i] = static_cast<char>(c - 'a' + 'A');
  }
}

std::string PlatText_UpperSjisCopy(std::string_view s) {
  std::string r(s);
  PlatText_UpperSjis(r);
  return r;
}
