// Placeholder until the panels land: draws nothing.
#include "views/panels.h"
void drawShadowedText(Screen&, int, int, const Text&, Color) {}
void showRunPanel(Screen&, AppState&) {}
void showResultsPanel(Screen&, const AppState&) {}
