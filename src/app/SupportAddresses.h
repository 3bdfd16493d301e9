// The pages of the maker's web site that the libraries below the program
// offer in their questions: the download page when a project is newer than
// the program, the forum when hinting or an image import failed. Tools and
// tests install none, so their questions never open a browser.
#pragma once

namespace vt {

void InstallSupportAddresses();
void RemoveSupportAddresses();

} // namespace vt
