#pragma once

// Publishes the number of online processors as NUMBER_OF_PROCESSORS when the
// environment holds no variable of that name in any case of letters, so that
// the theoretical index has a processor count where the system publishes
// none. A variable the user set, even an empty one, is left alone. Called
// once at start-up, before the driver reads the environment.
void publishProcessorCount();
