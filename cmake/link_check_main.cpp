// The entry of a link check: a program that links one library of ours whole and runs nothing, so that
// every undefined reference of that library shows up when it is linked.
int main() {
    return 0;
}
