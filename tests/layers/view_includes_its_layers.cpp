// What a view may include: its own layer, the screen and the measurement.
#include "app/ranking.h"
#include "app/scoring.h"
#include "screen/screen.h"
#include "views/ranking_chart.h"
