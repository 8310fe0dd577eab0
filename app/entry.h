#pragma once

#include <memory>

class QMessageBox;

// The program's entry routine: refuses a second copy, picks the run mode and
// runs it. Returns the process exit code.
int runLumivane(int argc, char **argv);

// The message the "/A" switch shows: there is no password to set.
std::unique_ptr<QMessageBox> makeNoPasswordBox();
