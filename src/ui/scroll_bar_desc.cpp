// The stored forms of the scroll-bar and item descriptors.
#include <algorithm>

#include "core/bytes.h"
#include "ui/scroll_bar.h"

void ScrollBarDesc_ToBytes(const SCROLLBARDESC& d, uint8_t out[kScrollBarDescBytes]) {
  uint8_t* p = out;
  auto word = [&p](int32_t v) {
    Storage_PutLeI32(p, v);
    p += 4;
  };
  auto name = [&p](const char (&n)[kScrollNameBytes]) {
    std::copy(n, n + kScrollNameBytes, p);
    p += kScrollNameBytes;
  };
  word(d.flags);
  word(d.orientation);
  name(d.barImage);
  for (int32_t v : d.barHit) word(v);
  name(d.thumbImage);
  for (int32_t v : d.thumbHit) word(v);
  for (int32_t v : {d.barX, d.barY, d.thumbX, d.thumbY, d.travel, d.lineStep, d.pageStep, d.rangeHigh, d.rangeLow,
                    d.targetKind, d.target})
    word(v);
  word(0);  // the bar object: a run-time pointer, never stored
  word(0);  // the thumb object
  for (int32_t v : d.barRect) word(v);
  for (int32_t v : d.thumbRect) word(v);
}

void ScrollItemDesc_ToBytes(const SCROLLITEMDESC& d, uint8_t out[kScrollItemDescBytes]) {
  uint8_t* p = out;
  auto word = [&p](int32_t v) {
    Storage_PutLeI32(p, v);
    p += 4;
  };
  word(d.flags);
  word(d.action);
  std::copy(d.image, d.image + kScrollNameBytes, p);
  p += kScrollNameBytes;
  for (int32_t v : d.hit) word(v);
  word(d.x);
  word(d.y);
  word(0);  // the object: a run-time pointer
  for (int32_t v : d.rect) word(v);
  word(d.state);
}
