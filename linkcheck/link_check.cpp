#include "linkcheck/link_check.h"
