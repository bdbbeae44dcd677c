/*
 * Loads the records before starting up, since whether music plays depends on them.
 */
#include "config/config.h"

void Config::loadData() {
    loadRecords();
    startAfterLoading();
}
