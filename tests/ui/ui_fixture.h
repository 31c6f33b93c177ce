// Graphics started on the headless platform with a temporary game folder whose graph/ holds
// one-colour images, for the widgets that make display objects; the hit areas and key layers
// start empty and are freed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A w x h image of one colour as graph/<name>.epa.
  void Image(const std::string& name, int32_t w, int32_t h, uint32_t argb = 0xFFFFFFFFu);
  // graph/<name>: an ANM of version 4 whose ten streams each end at once, so that every UI state
  // and every event a widget asks for starts a track of its own.
  void EndingAnm(const std::string& name);

  std::filesystem::path root_;
};
