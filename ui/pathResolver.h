#pragma once

#include <string>

// Turns a resource's relative path ("images/title.png", "./brazilian") into a
// file path: the resource base directory, a separator, and the relative path
// exactly as given. The base is looked up anew at every call and nothing is
// checked on disk. Plain C++ so that the rules can open the word list too.
std::string resource_path(const std::string& relative_path);
