// A game folder with the headless graphics device and a movie library built for the tests
// (tests/data/movie_fake): movies are text files "width height u v duration [stuck]" whose
// position follows the virtual clock while they play.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/gfxdev_fixture.h"
#include "core/base_folder.h"
#include "platform/clock.h"
#include "platform/library.h"
#include "graphics/movie.h"
#include "graphics/movie_device.h"
#include "graphics/movie_api.h"
#include "graphics/movie_internal.h"
#include "graphics/movie_player.h"
#include "core/bytes.h"
#include "support/archive_writer.h"
#include "support/game_folder.h"

class MovieFolder : public GameFolder {
 public:
  // A list file below "graph" (magic, count, entries of name and loop count).
  static std::vector<uint8_t> List(const std::vector<std::pair<std::string, int32_t>>& entries, int32_t count,
                                   const char* magic = "RARIVIDUVEZUV") {
    std::vector<uint8_t> b(32 + 104 * entries.size(), 0);
    std::memcpy(b.data(), magic, std::strlen(magic));
    Storage_PutLeI32(b.data() + 20, count);
    for (size_t k = 0; k < entries.size(); ++k) {
      uint8_t* e = b.data() + 32 + 104 * k;
      std::memcpy(e, entries[k].first.data(), std::min<size_t>(32, entries[k].first.size()));
      Storage_PutLeI32(e + 64, entries[k].second);
    }
    return b;
  }

 protected:
  void SetUp() override {
    Plat_SelectBackend(PlatBackend::Headless);
    PlatClock_ResetVirtual();
    GameFolder::SetUp();
    PlatHeadless_ResetWindow();
    TBindSettings();
    PLATWINDOWDESC d;
    d.titleSjis = "movie";
    d.wndProc = TDefProc;
    ASSERT_TRUE(PlatWindow_Create(d));
    ASSERT_EQ(GfxDevice_Init(false), GFXINIT_OK);
  }
  void TearDown() override {
    Movie_UnbindLibrary();
    if (control_) PlatLib_Unload(control_);
    control_ = nullptr;
    GfxDevice_Shutdown();
    PlatHeadless_ResetWindow();
    GameFolder::TearDown();
  }

  // Puts the test library (film_fake or film_fake_partial) into the folder as the movie
  // library and binds it.
  void Bind(const char* variant = "film_fake") {
    std::string path = MORVA_BINARY_DIR "/test_plugins/";
    path.append(variant).append(".so");
    BindFrom(path);
    control_ = PlatLib_Load(BaseFolder.c_str(), "FilmSurface.so");
    ASSERT_NE(control_, nullptr);
  }
  // Puts the library at path into the folder and binds it.
  void BindFrom(const std::string& path) {
    std::filesystem::copy_file(path, root_ / "FilmSurface.so", std::filesystem::copy_options::overwrite_existing);
    StartDataFiles();
    Movie_BindLibrary(0, 1);
  }

  std::string Log() const { return Fn<const char* (*)()>("FakeFilm_Log")(); }
  void ClearLog() const { Fn<void (*)()>("FakeFilm_ClearLog")(); }
  int32_t Alive() const { return Fn<int32_t (*)()>("FakeFilm_Alive")(); }
  GpuTexturePtr Texture(int32_t id) const {
    return Movie_TextureOf(Fn<FILMTEXTURE* (*)(int32_t)>("FakeFilm_Texture")(id));
  }
  int32_t Render(int32_t id) const { return Fn<int32_t (*)(int32_t)>("FakeFilm_Render")(id); }

  // A movie file below "movie".
  void Movie(const std::string& name, const std::string& text) { Write("movie/" + name, text); }

  // The clock moves on by ms and the player shows its frame.
  static GpuTexturePtr Step(CMoviePlayer* p, uint32_t ms) {
    PlatClock_AdvanceVirtual(ms);
    return p->FrameTexture();
  }

  // Removes a player opened as an image.
  static void Free(CMoviePlayer* p) {
    if (!p) return;
    p->Release();
    delete p;
  }

 private:
  template <class F>
  F Fn(const char* name) const {
    auto f = reinterpret_cast<F>(PlatLib_GetExport(control_, name));
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  PLATLIB* control_ = nullptr;
};
