// Kestrel Deck: the developer console of the licensing service.
int main() { return 0; }
