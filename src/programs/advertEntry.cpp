/*
 * Hands the command line to advertMain and returns its exit status.
 */
#include "programs/advertMain.hpp"

int main(int argc, char** argv) {
  return vexor::advertMain(argc, argv);
}
