#include "app/driver.h"

#include "app/numeric.h"
#include "app/score_table.h"
#include "app/work_check.h"
#include "screen/error_output.h"
#include "views/banner.h"
#include "views/home_screen.h"
#include "views/listing.h"
#include "views/panels.h"
#include "views/ranking_chart.h"

namespace {

// Everything the program reads or builds once. Nothing is drawn before the
// window is open, and the processor count is read here only, so a later
// change of the environment changes nothing.
void startUp(Screen& screen, AppState& state) {
  state.processorCountText = envValue("Number_of_Processors");
  fillScoreTable(state.scoreTable);
  screen.openScreen(1024, 600, 16);
  fillBannerRows(state.bannerRows);
}

// Any key starts the run; which key it was does not matter. waitForKey
// leaves the key queued, so getKey takes the oldest waiting key.
void passStartGate(Screen& screen) {
  screen.waitForKey();
  erasePrompt(screen);
  screen.getKey();
}

// Nothing is drawn and no key is read while the kernel runs. A run whose
// work was wrong (a count other than 1,000,000, or a prime table other than
// the one the algorithm leaves) has no valid score: its time says nothing
// about this processor, so it must not rank as one. Its indexes show as
// -2147483648, the value of an index that cannot be had, and stderr says why.
void measure(AppState& state, const PrimeKernel& kernel) {
  const KernelResult result = kernel(state.primeTable);
  const std::string problem = workProblem(result.TP, state.primeTable);
  if (problem.empty()) {
    computeIndexes(result.T2, state);
    return;
  }
  recordNoScore(state);
  writeErrorLine("vorlandine: the run " + problem + "; no score");
}

// Home screen, start gate, timed run, results, chart and command bar.
void runCycle(Screen& screen, AppState& state, const PrimeKernel& kernel) {
  drawHomeScreen(screen);
  passStartGate(screen);
  state.bannerOrigin = kRunBannerOrigin;
  showRunPanel(screen, state.bannerRows);
  measure(state, kernel);
  showResultsPanel(screen, state.singleThreadIndex, state.theoreticalIndex, state.processorCountText);
  drawRankingChart(screen, state.scoreTable);
  drawCommandBar(screen);
}

// The first key is discarded whatever it is; the command is the next one,
// upper-cased. readKey is polled without a pause between polls. A key
// without a character reads as two bytes and so matches no command.
Text readCommand(Screen& screen, AppState& state) {
  screen.getKey();
  do {
    state.commandKey = toUpper(screen.readKey());
  } while (state.commandKey.empty());
  return state.commandKey;
}

// Obeys commands until R asks for another run; Q ends the program here.
void obeyCommandsUntilRestart(Screen& screen, AppState& state) {
  for (;;) {
    const Text command = readCommand(screen, state);
    if (command == "Q") screen.endProgram(0);
    if (command == "R") return;
    if (command == "V") {
      state.bannerOrigin = kListingBannerOrigin;
      fillListingLines(state.listingLines);
      showListing(screen, state.bannerRows, state.listingLines);
    }
  }
}

}  // namespace

// The caption pauses are the only part of the intro that a key shortens; the
// key itself stays queued for the start gate.
void playIntro(Screen& screen, AppState& state) {
  state.bannerOrigin = kIntroBannerOrigin;
  bannerFadeIn(screen, state.bannerRows, state.bannerOrigin);
  showBannerCaptions(screen, state.bannerOrigin, true);
  eraseLowerCaption(screen, state.bannerOrigin);
  bannerFadeOut(screen, state.bannerRows, state.bannerOrigin);
}

void runVorlandine(Screen& screen, AppState& state, const PrimeKernel& kernel) {
  startUp(screen, state);
  playIntro(screen, state);
  for (;;) {
    runCycle(screen, state, kernel);
    obeyCommandsUntilRestart(screen, state);
  }
}
