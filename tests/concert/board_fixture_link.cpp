// The board fixture of the mini-game tests, compiled into this test program as well.
#include "../minigame/board_fixture.cpp"
