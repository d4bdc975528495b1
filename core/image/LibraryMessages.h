#pragma once
// Warnings and errors the image libraries print on their own (the file library, and the TIFF
// codec under it, which writes a line for every tag it does not know) pass through one
// handler. It drops them unless the environment variable TESSARAN_LIBRARY_MESSAGES is set to a
// non-empty value other than "0", when they go to standard error with the library's name.
// The loads and saves install it; installing again does nothing.
void RouteLibraryMessages();

// Whether the handler shows messages (read from the environment once).
bool LibraryMessagesShown();
