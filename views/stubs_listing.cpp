// Placeholder until the listing lands: draws nothing.
#include "views/listing.h"
void showListing(Screen&, AppState&) {}
