# Sourced by the start-up benchmarks: make_realistic_task_file N FILE writes N entries of the
# realistic list as of now (the caller checks that it is past 0:30).
# The realistic list: all eight kinds, names, run days, run times, last runs and details that
# differ from entry to entry, the three types; nothing falls due while measured (each entry ran
# today after its run time, the periodic ones within the last ten minutes).
make_realistic_task_file() {
  local now_s=$(( 10#$(date +%H) * 3600 + 10#$(date +%M) * 60 + 10#$(date +%S) ))
  awk -v n="$1" -v now="$now_s" -v today="$(date +%-m/%-d/%Y)" 'function clock(s,   h, a) {
      h = int(s / 3600); a = h < 12 ? "AM" : "PM"; h = h % 12; if (h == 0) h = 12
      return sprintf("%d:%02d:%02d %s", h, int(s / 60) % 60, s % 60, a)
    }
    BEGIN {
    ORS = "\r\n"
    split("Every 15 Minutes|Hourly|Daily|Weekly|Monthly|Yearly|Every week|Every month", kinds, "|")
    split("Monday Tuesday Wednesday Thursday Friday Saturday Sunday", days, " ")
    split("January February March April May June July August September October November December", months, " ")
    split("1st|15th|Last day|1st,15th|15th,Last day|1st,15th,Last day", monthdays, "|")
    split("Water the plants|Call the dentist about Tuesday|Back up the photos|Pay the electricity bill|Stand up and stretch", texts, "|")
    split("Program Message Keyboard", types, " ")
    print "Quibex (Version 1.0)"; print n
    for (i = 0; i < n; i++) {
      k = i % 8 + 1; g = int(i / 8)
      runday = ""
      if (k == 4) runday = days[g % 7 + 1]
      if (k == 5) { d = g % 28 + 1; sfx = (d % 10 == 1 && d != 11) ? "st" : (d % 10 == 2 && d != 12) ? "nd" : (d % 10 == 3 && d != 13) ? "rd" : "th"; runday = d sfx }
      if (k == 6) runday = months[g % 12 + 1] " " (int(i / 96) % 28 + 1)
      if (k == 7) { for (b = 0; b < 7; b++) if (int((g % 127 + 1) / 2 ^ b) % 2) runday = runday (runday == "" ? "" : ",") days[b + 1] }
      if (k == 8) runday = monthdays[g % 6 + 1]
      m = (i * 37) % (int(now / 60) - 2)
      h = int(m / 60); a = h < 12 ? "AM" : "PM"; h12 = h % 12; if (h12 == 0) h12 = 12
      runtime = sprintf("%d:%02d%s", h12, m % 60, a)
      if (k <= 2) last = now - 60 - (i * 53) % 540
      else last = m * 60 + 60 + (i * 53) % (now - 120 - m * 60)
      t = types[i % 3 + 1]; text = texts[int(i / 3) % 5 + 1]
      detail = t == "Program" ? "/usr/bin/backup-tool --profile " i : t == "Message" ? text ", reminder " i : "Untitled - Editor " i "\001^s"
      print text " " i; print kinds[k]; print runday; print runtime; print t; print detail
      print today " " clock(last); print "Successful"
    }
  }' >"$2"
}
