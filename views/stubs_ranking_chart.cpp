// Placeholder until the chart lands: draws nothing.
#include "views/ranking_chart.h"
void drawRankingChart(Screen&, ScoreTable&) {}
