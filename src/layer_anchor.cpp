// Gives a layer library a translation unit before its first sources land.
