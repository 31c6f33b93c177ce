// ps_1_1 subset: the text assembler, the code checker and the per-pixel interpreter.
//
// Code layout (our own): magic, version, record count, then per instruction nine words:
// opcode, destination, three sources, four constant values (def only, in colour steps,
// channel order B, G, R, A). Destination word: register type | index << 8 | mask << 16 |
// saturate << 24. Source word: register type | index << 8 | alpha replicate << 16.
#include "platform/gpu/gpu_shader.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// One row of the instruction table that the assembler, the loader and the interpreter share. The
// assembler finds a row by name, the other two by opcode, and all three take the number of
// operands from it, so text, code and execution agree on the shape of an instruction.
struct OpInfo {
  const char* name;
  uint8_t op;
  int sources;  // operands after the destination
};

// The names are lower case because the assembler lowers a mnemonic before comparing it. For def
// the four operands are numbers, not registers; tex has only its destination. An arithmetic
// instruction can have at most three sources, which is the size of the source loop in
// GpuShader_Load and of value in GpuShader_Run.
constexpr OpInfo kOps[] = {
    {"def", GPU_SOP_DEF, 4}, {"tex", GPU_SOP_TEX, 0}, {"mov", GPU_SOP_MOV, 1},
    {"add", GPU_SOP_ADD, 2}, {"sub", GPU_SOP_SUB, 2}, {"mul", GPU_SOP_MUL, 2},
    {"mad", GPU_SOP_MAD, 3}, {"lrp", GPU_SOP_LRP, 3}, {"dp3", GPU_SOP_DP3, 2},
};

const OpInfo* FindOp(uint8_t op) {
  for (const OpInfo& info : kOps)
    if (info.op == op) return &info;
  return nullptr;
}

// Number of registers of a type, so a valid index is below it. An unknown type gives 0, which
// makes every index fail and saves a separate type check. The limits for r and c also size arrays
// indexed without a further check (written, defined, and r in GpuShader_Run), so they must change
// together.
uint32_t RegLimit(uint8_t type) {
  switch (type) {
    case GPU_SREG_TEMP: return 2;
    case GPU_SREG_TEXTURE: return 4;
    case GPU_SREG_CONST: return 8;
    case GPU_SREG_COLOR: return 1;
    default: return 0;
  }
}

const char* RegLetter(uint8_t type) {
  switch (type) {
    case GPU_SREG_TEMP: return "r";
    case GPU_SREG_TEXTURE: return "t";
    case GPU_SREG_CONST: return "c";
    case GPU_SREG_COLOR: return "v";
    default: return "?";
  }
}

std::string RegName(uint8_t type, uint32_t index) { return RegLetter(type) + std::to_string(index); }

// The channels an operation reads from a source.
uint8_t ReadMask(uint8_t op, uint8_t dstMask, const GPUSHADERSRC& src) {
  // Alpha replicate is tested first: with it the source supplies channel A alone, whatever the
  // operation, even for dp3.
  if (src.alpha) return GPU_SHADER_MASK_A;
  if (op == GPU_SOP_DP3) return GPU_SHADER_MASK_RGB;
  return dstMask;
}

// Brings a 64-bit result back into register range: 0 to GPU_ONE with _sat, otherwise plus or minus
// GPU_SHADER_LIMIT. Doing the arithmetic in 64 bits and limiting last keeps products from
// overflowing on the way.
int32_t Limit(int64_t v, bool sat) {
  return sat ? Gpu_Clamp(v, 0, GPU_ONE) : Gpu_Clamp(v, -GPU_SHADER_LIMIT, GPU_SHADER_LIMIT);
}

// Multiplies two values held in steps of 1/GPU_ONE, rounding by GPU_HALF. The division floors,
// where plain C++ division would truncate towards zero and round negative products differently
// from positive ones. GPU_ONE times GPU_ONE gives GPU_ONE again.
int64_t Product(int64_t a, int64_t b) { return Gpu_FloorDiv(a * b + GPU_HALF, GPU_ONE); }

// Marks a program that is exactly the cross-fade by setting its kind; on any mismatch it returns
// early and leaves kind as it was. Definitions and tex are not in ops, so they do not count
// towards the one or two instructions looked for.
void Classify(GpuShaderProgram* p) {
  // r0 = lrp(v0, t0, t1), either directly or through "mov r1, t1".
  auto isFull = [](const GPUSHADEROP& o) { return o.mask == GPU_SHADER_MASK_ALL && !o.sat; };
  // A replicated alpha does not match: t0.a reads a different value from t0 on the colour
  // channels.
  auto isReg = [](const GPUSHADERSRC& s, uint8_t type, uint8_t index) {
    return s.type == type && s.index == index && !s.alpha;
  };
  const auto& ops = p->ops;
  // Exactly t0 and t1 must be sampled; a program that also samples t2 is not matched, even if its
  // arithmetic is the same.
  if (p->texMask != 0x3) return;
  const GPUSHADEROP* lrp = nullptr;
  if (ops.size() == 1) {
    lrp = &ops[0];
    if (!isReg(lrp->src[2], GPU_SREG_TEXTURE, 1)) return;
  } else if (ops.size() == 2) {
    // The mov must write all of r1 without saturating, so that the lrp reading r1 blends with what
    // t1 held.
    const GPUSHADEROP& mov = ops[0];
    lrp = &ops[1];
    if (mov.op != GPU_SOP_MOV || mov.dstIndex != 1 || !isFull(mov) || !isReg(mov.src[0], GPU_SREG_TEXTURE, 1))
      return;
    if (!isReg(lrp->src[2], GPU_SREG_TEMP, 1)) return;
  } else {
    return;
  }
  if (lrp->op != GPU_SOP_LRP || lrp->dstIndex != 0 || !isFull(*lrp)) return;
  if (!isReg(lrp->src[0], GPU_SREG_COLOR, 0) || !isReg(lrp->src[1], GPU_SREG_TEXTURE, 0)) return;
  p->kind = GpuShaderKind::LerpV0T0T1;
}

}  // namespace

// Checks the code words in record order and builds the program from them. Def fills constants, tex
// sets bits in texMask, and only arithmetic goes into ops. Returns null on failure, with badRecord
// the index of the offending record, or -1 when the fault belongs to the code as a whole. Both out
// pointers may be null.
std::unique_ptr<GpuShaderProgram> GpuShader_Load(const std::vector<uint32_t>& tokens, int* badRecord,
                                                 std::string* error) {
  int dummyRecord = 0;
  std::string dummyError;
  if (!badRecord) badRecord = &dummyRecord;
  if (!error) error = &dummyError;
  *badRecord = -1;
  if (tokens.size() < 3 || tokens[0] != GPU_SHADER_MAGIC) {
    *error = "not shader code";
    return nullptr;
  }
  if (tokens[1] != GPU_SHADER_VERSION) {
    *error = "unsupported shader version";
    return nullptr;
  }
  uint32_t count = tokens[2];
  // The length must match to the word: two records need 3 + 2 * 9 = 21. This check is what lets
  // the loop below index rec without testing bounds.
  if (count > GPU_SHADER_MAX_RECORDS || tokens.size() != 3 + size_t{count} * GPU_SHADER_RECORD_WORDS) {
    *error = "shader code has the wrong length";
    return nullptr;
  }

  auto program = std::make_unique<GpuShaderProgram>();
  uint8_t written[2] = {0, 0};  // channels written per temp register
  bool defined[8] = {};
  int texCount = 0, arithCount = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t* rec = &tokens[3 + size_t{i} * GPU_SHADER_RECORD_WORDS];
    *badRecord = static_cast<int>(i);
    // FindOp sees only the low byte, so the whole word is compared with 0xFF as well; otherwise a
    // known opcode plus 0x100 would pass for that opcode.
    const OpInfo* info = FindOp(static_cast<uint8_t>(rec[0]));
    if (!info || rec[0] > 0xFF) {
      *error = "unknown instruction";
      return nullptr;
    }
    uint32_t dst = rec[1];
    uint8_t dType = dst & 0xFF, dIndex = (dst >> 8) & 0xFF, mask = (dst >> 16) & 0xFF;
    bool sat = (dst >> 24) != 0;
    // The top byte may only be 0 or 1. The index test also turns away unknown register types,
    // whose limit is 0.
    if ((dst >> 24) > 1 || dIndex >= RegLimit(dType)) {
      *error = "bad destination register";
      return nullptr;
    }
    // A definition is finished here and costs nothing per pixel. Since defined is filled in record
    // order, a def has to come before the first instruction that reads its constant.
    if (info->op == GPU_SOP_DEF) {
      if (dType != GPU_SREG_CONST || mask != 0 || sat || rec[2] || rec[3] || rec[4]) {
        *error = "def needs a constant register and four values";
        return nullptr;
      }
      if (defined[dIndex]) {
        *error = "constant c" + std::to_string(dIndex) + " is defined twice";
        return nullptr;
      }
      for (int k = 0; k < 4; ++k) {
        // The word is a signed number of colour steps stored as unsigned, so it is cast back
        // before the range check.
        int32_t v = static_cast<int32_t>(rec[5 + k]);
        if (v < -GPU_SHADER_LIMIT || v > GPU_SHADER_LIMIT) {
          *error = "constant value outside [-8, 8]";
          return nullptr;
        }
        program->constants[dIndex][k] = v;
      }
      defined[dIndex] = true;
      continue;
    }
    if (rec[5] || rec[6] || rec[7] || rec[8]) {
      *error = "values on an instruction that takes none";
      return nullptr;
    }
    if (info->op == GPU_SOP_TEX) {
      if (dType != GPU_SREG_TEXTURE || mask != 0 || sat || rec[2] || rec[3] || rec[4]) {
        *error = "tex needs a texture register";
        return nullptr;
      }
      // All sampling must come before the arithmetic, as GpuShader_Run receives the texture values
      // ready made and has no sampling step of its own.
      if (arithCount > 0) {
        *error = "tex after an arithmetic instruction";
        return nullptr;
      }
      if (program->texMask & (1u << dIndex)) {
        *error = "t" + std::to_string(dIndex) + " is sampled twice";
        return nullptr;
      }
      program->texMask |= static_cast<uint8_t>(1u << dIndex);
      ++texCount;
      continue;
    }
    // Arithmetic.
    if (dType != GPU_SREG_TEMP) {
      *error = "the destination must be r0 or r1";
      return nullptr;
    }
    if (mask != GPU_SHADER_MASK_ALL && mask != GPU_SHADER_MASK_RGB && mask != GPU_SHADER_MASK_A) {
      *error = "the destination mask must be .rgb, .a or .rgba";
      return nullptr;
    }
    if (++arithCount > 8) {
      *error = "more than 8 arithmetic instructions";
      return nullptr;
    }
    GPUSHADEROP op{};
    op.op = info->op;
    op.dstIndex = dIndex;
    op.mask = mask;
    op.sat = sat;
    // Unused source words must be zero, so each instruction has one encoding; the matching op.src
    // entries stay value-initialised.
    for (int s = 0; s < 3; ++s) {
      uint32_t w = rec[2 + s];
      if (s >= info->sources) {
        if (w != 0) {
          *error = "too many operands";
          return nullptr;
        }
        continue;
      }
      // Only the low bit of the part above the index may be set: 0 reads the channels as they are,
      // 1 replicates alpha. The test below rejects anything larger.
      GPUSHADERSRC src{static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>((w >> 8) & 0xFF), ((w >> 16) & 0xFF) != 0};
      if ((w >> 16) > 1 || src.type == GPU_SREG_NONE || src.index >= RegLimit(src.type)) {
        *error = "bad source register";
        return nullptr;
      }
      std::string name = RegName(src.type, src.index);
      if (src.type == GPU_SREG_TEXTURE && !(program->texMask & (1u << src.index))) {
        *error = name + " is read before tex samples it";
        return nullptr;
      }
      if (src.type == GPU_SREG_CONST && !defined[src.index]) {
        *error = name + " is read but not defined";
        return nullptr;
      }
      if (src.type == GPU_SREG_TEMP) {
        uint8_t need = ReadMask(op.op, mask, src);
        // Every channel read must have been written by an earlier instruction. After "mov r0.rgb,
        // t0", the line "add r0, r0, t0" fails because alpha is still unwritten, while "add
        // r0.rgb, r0, t0" passes.
        if ((written[src.index] & need) != need) {
          *error = name + " is read before it is written";
          return nullptr;
        }
      }
      op.src[s] = src;
    }
    // Marked only after the sources were checked, so an instruction cannot count its own result as
    // an earlier write. Masks add up: one .rgb write and one .a write together cover the register.
    written[dIndex] |= mask;
    program->ops.push_back(op);
  }
  *badRecord = -1;
  if (texCount > 4) {
    *error = "more than 4 tex instructions";
    return nullptr;
  }
  // r0 is the output, so all four channels must have been set. This also rejects code with no
  // arithmetic at all.
  if (written[0] != GPU_SHADER_MASK_ALL) {
    *error = "r0 is not written on every channel";
    return nullptr;
  }
  Classify(program.get());
  return program;
}

// Runs the program for one pixel. v0, each t and out hold four channels in B, G, R, A order, in
// steps where GPU_ONE is 1.0. It relies on GpuShader_Load for valid register indices and does not
// check them again.
void GpuShader_Run(const GpuShaderProgram& program, const int32_t* v0, const int32_t (*t)[4], int32_t* out) {
  int32_t r[2][4] = {};
  int32_t value[3][4];
  for (const GPUSHADEROP& op : program.ops) {
    const OpInfo* info = FindOp(op.op);
    int sources = info ? info->sources : 0;
    for (int s = 0; s < sources; ++s) {
      const GPUSHADERSRC& src = op.src[s];
      const int32_t* reg;
      switch (src.type) {
        case GPU_SREG_TEMP: reg = r[src.index]; break;
        case GPU_SREG_TEXTURE: reg = t[src.index]; break;
        case GPU_SREG_CONST: reg = program.constants[src.index]; break;
        default: reg = v0; break;
      }
      // Sources are copied before anything is written, so an instruction may use its destination
      // as a source, as in "mad r0, r0, c0, t0".
      for (int k = 0; k < 4; ++k) value[s][k] = src.alpha ? reg[3] : reg[k];
    }
    int32_t* d = r[op.dstIndex];
    if (op.op == GPU_SOP_DP3) {
      // Colour channels are B, G, R; the sum is the same in any order.
      int64_t sum = int64_t{value[0][0]} * value[1][0] + int64_t{value[0][1]} * value[1][1] +
                    int64_t{value[0][2]} * value[1][2];
      // The three products are summed exactly and rounded once; the one result then goes to each
      // channel in the mask.
      int32_t dot = Limit(Gpu_FloorDiv(sum + GPU_HALF, GPU_ONE), op.sat);
      for (int k = 0; k < 4; ++k)
        if (op.mask & (1u << k)) d[k] = dot;
      continue;
    }
    for (int k = 0; k < 4; ++k) {
      if (!(op.mask & (1u << k))) continue;
      int64_t a = value[0][k], b = value[1][k], c = value[2][k], v;
      switch (op.op) {
        case GPU_SOP_MOV: v = a; break;
        case GPU_SOP_ADD: v = a + b; break;
        case GPU_SOP_SUB: v = a - b; break;
        case GPU_SOP_MUL: v = Product(a, b); break;
        // The product is not limited before the addition, only the sum is: 8 * 8 - 8 ends at the
        // limit of 8, not at 0.
        case GPU_SOP_MAD: v = Product(a, b) + c; break;
        // Both products share one rounding, so the ends are exact: a of GPU_ONE gives b, a of 0
        // gives c, and equal b and c give that same value for any a.
        case GPU_SOP_LRP: v = Gpu_FloorDiv(a * b + (GPU_ONE - a) * c + GPU_HALF, GPU_ONE); break;
        default: v = 0; break;
      }
      d[k] = Limit(v, op.sat);
    }
  }
  // Registers may run outside 0 to 1 between instructions; the output is clamped even when the
  // last instruction has no _sat.
  for (int k = 0; k < 4; ++k) out[k] = Gpu_Clamp(r[0][k], 0, GPU_ONE);
}

// ---------------------------------------------------------------------------------------
// Assembler

namespace {

// Returns a view into the same text, without copying. Dropping '\r' lets text with CRLF line ends
// assemble.
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Empty pieces are kept: "r0,,t0" gives three operands with an empty middle one, which ParseReg
// then reports as missing. The views point into the caller's text.
std::vector<std::string_view> SplitOperands(std::string_view s) {
  std::vector<std::string_view> out;
  while (true) {
    size_t comma = s.find(',');
    out.push_back(Trim(s.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return out;
}

// hasDot is separate from suffix because "r0." has a dot and an empty suffix, and must not pass
// for a plain "r0".
struct ParsedReg {
  uint8_t type = GPU_SREG_NONE, index = 0;
  std::string suffix;  // after the dot, lower case
  bool hasDot = false;
};

// Reads a register and its optional suffix. Which suffixes are valid differs between destinations
// and sources, so that is left to the caller.
bool ParseReg(std::string_view text, ParsedReg* reg, std::string* error) {
  std::string s = Lower(text);
  if (s.empty()) {
    *error = "missing operand";
    return false;
  }
  if (s[0] == '-' || s.rfind("1-", 0) == 0) {
    *error = "source modifiers are not supported: " + std::string(text);
    return false;
  }
  switch (s[0]) {
    case 'r': reg->type = GPU_SREG_TEMP; break;
    case 't': reg->type = GPU_SREG_TEXTURE; break;
    case 'c': reg->type = GPU_SREG_CONST; break;
    case 'v': reg->type = GPU_SREG_COLOR; break;
    default: *error = "not a register: " + std::string(text); return false;
  }
  size_t pos = 1;
  uint32_t index = 0;
  size_t digits = 0;
  // Stopping at three digits keeps index from overflowing; a longer number such as r1234 stops at
  // 123 and fails the limit test.
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && digits < 3) {
    index = index * 10 + static_cast<uint32_t>(s[pos] - '0');
    ++pos;
    ++digits;
  }
  if (digits == 0 || index >= RegLimit(reg->type)) {
    *error = "no such register: " + std::string(text);
    return false;
  }
  reg->index = static_cast<uint8_t>(index);
  if (pos < s.size()) {
    if (s[pos] != '.') {
      *error = "bad register: " + std::string(text);
      return false;
    }
    reg->hasDot = true;
    reg->suffix = s.substr(pos + 1);
  }
  return true;
}

// Accepts "0.5", "+0.5" and "0.5f". The sign and the f are removed first because from_chars takes
// neither a leading plus nor a suffix.
bool ParseFloat(std::string_view text, float* value) {
  std::string s(Trim(text));
  if (!s.empty() && (s.back() == 'f' || s.back() == 'F')) s.pop_back();
  if (!s.empty() && s[0] == '+') s.erase(0, 1);
  if (s.empty()) return false;
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be used up, so "0.5x" fails, and "nan" parses but is refused as not
  // finite.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

}  // namespace

// Turns the text into code words line by line, then has GpuShader_Load check the result. Syntax is
// judged here; rules that span instructions, such as reading before writing, are left to the
// loader. code may be null to check the text only, and it is left untouched on failure.
bool Gpu_AssembleShader(std::string_view text, GPUSHADERCODE* code, std::string* error) {
  std::string dummy;
  if (!error) error = &dummy;
  // The third word is the record count, raised with each record appended below.
  std::vector<uint32_t> tokens = {GPU_SHADER_MAGIC, GPU_SHADER_VERSION, 0};
  // Source line of each record, so that a record index from the loader can be reported as a line
  // number despite blank lines and comments.
  std::vector<int> recordLines;
  bool versionSeen = false;
  int lineNo = 0;
  std::string why;
  auto fail = [&](const std::string& message) {
    *error = "line " + std::to_string(lineNo) + ": " + message;
    return false;
  };

  while (!text.empty() || lineNo == 0) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++lineNo;
    size_t comment = line.find("//");
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    line = Trim(line);
    if (line.empty()) {
      if (text.empty()) break;
      continue;
    }
    // Tested after the comment is cut off, so a semicolon inside a comment does no harm.
    if (line.find(';') != std::string_view::npos) return fail("';' is not allowed; write one instruction per line");

    size_t space = line.find_first_of(" \t");
    std::string mnemonic = Lower(line.substr(0, space));
    std::string_view rest = space == std::string_view::npos ? std::string_view() : Trim(line.substr(space));

    if (!versionSeen) {
      if (mnemonic != "ps_1_1" && mnemonic != "ps.1.1") return fail("the text must start with ps_1_1");
      if (!rest.empty()) return fail("unexpected text after the version");
      versionSeen = true;
      continue;
    }

    bool sat = false;
    // "mul_sat" becomes "mul" with sat set. A bare "_sat" is too short to match and is reported as
    // an unknown instruction.
    if (mnemonic.size() > 4 && mnemonic.compare(mnemonic.size() - 4, 4, "_sat") == 0) {
      sat = true;
      mnemonic.resize(mnemonic.size() - 4);
    }
    const OpInfo* info = nullptr;
    for (const OpInfo& candidate : kOps)
      if (mnemonic == candidate.name) info = &candidate;
    if (!info) return fail("unknown instruction '" + mnemonic + "'");
    if (sat && (info->op == GPU_SOP_DEF || info->op == GPU_SOP_TEX)) return fail("_sat on " + mnemonic);

    // SplitOperands gives one empty piece for empty text, so an instruction without operands is
    // handled apart to get a count of 0.
    std::vector<std::string_view> operands = rest.empty() ? std::vector<std::string_view>() : SplitOperands(rest);
    if (operands.size() != static_cast<size_t>(info->sources) + 1)
      return fail(mnemonic + " takes " + std::to_string(info->sources + 1) + " operands");

    // Starts as zeros because the loader refuses a non-zero word in a field the instruction does
    // not use.
    uint32_t rec[GPU_SHADER_RECORD_WORDS] = {};
    rec[0] = info->op;
    ParsedReg dst;
    if (!ParseReg(operands[0], &dst, &why)) return fail(why);

    if (info->op == GPU_SOP_DEF) {
      if (dst.type != GPU_SREG_CONST || dst.hasDot) return fail("def needs a constant register");
      rec[1] = dst.type | (uint32_t{dst.index} << 8);
      // Values x, y, z, w are red, green, blue, alpha; stored in B, G, R, A order.
      static const int kChannel[4] = {2, 1, 0, 3};
      // For "def c0, 1, 0.5, 0, 1" red goes to rec[7], green to rec[6], blue to rec[5] and alpha
      // to rec[8].
      for (int k = 0; k < 4; ++k) {
        float f = 0;
        if (!ParseFloat(operands[1 + k], &f)) return fail("bad number '" + std::string(operands[1 + k]) + "'");
        if (f < -8.0f || f > 8.0f) return fail("constant value outside [-8, 8]");
        double steps = std::nearbyint(static_cast<double>(f) * GPU_ONE);
        // Goes through int32_t because converting a negative double straight to unsigned is
        // undefined; the loader reverses the second cast.
        rec[5 + kChannel[k]] = static_cast<uint32_t>(static_cast<int32_t>(steps));
      }
    } else if (info->op == GPU_SOP_TEX) {
      if (dst.type != GPU_SREG_TEXTURE || dst.hasDot) return fail("tex needs a texture register");
      rec[1] = dst.type | (uint32_t{dst.index} << 8);
    } else {
      if (dst.type != GPU_SREG_TEMP) return fail("the destination must be r0 or r1");
      uint32_t mask;
      if (!dst.hasDot || dst.suffix == "rgba" || dst.suffix == "xyzw") mask = GPU_SHADER_MASK_ALL;
      else if (dst.suffix == "rgb" || dst.suffix == "xyz") mask = GPU_SHADER_MASK_RGB;
      else if (dst.suffix == "a" || dst.suffix == "w") mask = GPU_SHADER_MASK_A;
      else return fail("the destination mask must be .rgb, .a or .rgba");
      rec[1] = dst.type | (uint32_t{dst.index} << 8) | (mask << 16) | (uint32_t{sat} << 24);
      for (int s = 0; s < info->sources; ++s) {
        ParsedReg src;
        if (!ParseReg(operands[1 + s], &src, &why)) return fail(why);
        bool alpha = false;
        // A source suffix either replicates alpha or, as .rgba or .xyzw, means the same as no
        // suffix.
        if (src.hasDot) {
          if (src.suffix == "a" || src.suffix == "w") alpha = true;
          else if (src.suffix != "rgba" && src.suffix != "xyzw") return fail("only the .a selector is supported on sources");
        }
        rec[2 + s] = src.type | (uint32_t{src.index} << 8) | (uint32_t{alpha} << 16);
      }
    }
    // Definitions and tex count towards this limit too, as each takes a record.
    if (tokens[2] >= GPU_SHADER_MAX_RECORDS) return fail("too many instructions");
    tokens.insert(tokens.end(), rec, rec + GPU_SHADER_RECORD_WORDS);
    ++tokens[2];
    recordLines.push_back(lineNo);
  }
  if (!versionSeen) {
    *error = "empty shader text";
    return false;
  }

  int badRecord = -1;
  // The program built here is dropped; only the verdict and the message matter. A badRecord of -1
  // has no source line, so its message goes out without one.
  if (!GpuShader_Load(tokens, &badRecord, &why)) {
    if (badRecord >= 0 && static_cast<size_t>(badRecord) < recordLines.size())
      *error = "line " + std::to_string(recordLines[badRecord]) + ": " + why;
    else
      *error = why;
    return false;
  }
  if (code) code->tokens = std::move(tokens);
  return true;
}
