// SPDX-License-Identifier: MIT

// A program that only starts and ends: the floor that the process benchmarks measure against,
// since most of what a short run costs is the C library's own start-up, the same in every
// static program.
int main() {
  return 0;
}
