// The user preferences file <home>/morv_<user>.ini (path from
// COSUtil::GetInitFile). The system creates it on first use and reads values
// from it by key; it never writes values, users edit it by hand.
//
// Format: text lines; "#" starts a comment that runs to the line end; a
// setting is "key = value". A key matches as plain text anywhere before the
// line's first "#" and the first "=" (so "PathList" also answers a line that
// sets "MyPathList"); the first matching line wins.
#pragma once

#include <string>

class CInitFile {
public:
  // Creates the file with its four-line comment header when recreate is true
  // or the file is missing or empty; otherwise leaves it untouched.
  CInitFile(const std::string& path, bool recreate);
  virtual ~CInitFile();

  // Sets value when the key is found (a line with the key and no "=" gives
  // the empty value); leaves it as preset otherwise. False only when the
  // file cannot be read, after an ERROR line in the log.
  bool Get(const std::string& key, std::string& value);

private:
  std::string m_sPath;
};
