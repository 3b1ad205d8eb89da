// Placeholder until the home screen lands: draws nothing.
#include "views/home_screen.h"
void drawHomeScreen(Screen&) {}
void erasePrompt(Screen&) {}
void drawCommandBar(Screen&) {}
