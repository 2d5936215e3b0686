// A fresh temporary folder for a test, removed with everything in it afterwards.
#pragma once

#include "tessaly/test_folder.h"

namespace tessaly::app {

using TestFolder = tessaly::TestFolder;

}  // namespace tessaly::app
