/*
 * Passes the arguments to run_application and exits with its status.
 */
#include "app.h"

int main(int argc, char** argv) { return orvelle::platform::run_application(argc, argv); }
