#include "bridge/SportDataUploader.h"

void SportDataUploader::open(const std::string&) {}
void SportDataUploader::close() {}
void SportDataUploader::submit(const Form&) {}
void SportDataUploader::uploadLocalData() {}
