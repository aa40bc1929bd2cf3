#pragma once

// Results of the image readers, writers and of taking over an image block.
enum ImageResult : int
{
    IMAGE_OK = 0,
    IMAGE_NO_MEMORY = 1,   // a block or the read buffer cannot be allocated
    IMAGE_WRONG_KIND = 2,  // not a file of the expected kind
    IMAGE_BAD_DATA = 3,    // a block unsuitable as an image, or badly formed data
    IMAGE_READ_ERROR = 4,  // cannot open or read, or the data ends early
    IMAGE_WRITE_ERROR = 5, // cannot create or write, or any other failure
};
