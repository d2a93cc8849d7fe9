/*
 * Holds the one flag that header clicks read, then flip.
 */
#include "sort_toggle.h"

bool SORT_TOGGLE = false;
