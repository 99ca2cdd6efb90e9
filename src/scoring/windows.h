#pragma once
// The windows of the logging screen, for the logging loop to include at once.
#include "scoring/iota_window.h"
#include "scoring/island_lists.h"
#include "scoring/log_window.h"
#include "scoring/score_window.h"
#include "scoring/station_window.h"
#include "scoring/window_colours.h"
#include "scoring/window_set.h"
