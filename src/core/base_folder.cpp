/*
 * Holds the single shared path prefix, which starts empty until assigned.
 */
#include "core/base_folder.h"

std::string BaseFolder;
