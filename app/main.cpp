// Entry point: hands the command line to the application driver.
int BuswayMain(int argc, char** argv);
int main(int argc, char** argv) { return BuswayMain(argc, argv); }
