// Process entry: the terminal console, then the game.
int main() { return 0; }
