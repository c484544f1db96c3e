#include "win_support.h"
