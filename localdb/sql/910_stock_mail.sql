/* The demo's unattended stock job: "ReportsBRX STANMAG+PWT+PL04" mails the stock of Tir-Mar Wrocław, branch 1. */
INSERT INTO MAIL_CONFIG (PAR1, LIB, BRANCH, MAIL_TO, MAIL_CC)
  VALUES ('STANMAG+PWT+PL04', 'PLQK0PD04', '1', 'magazyn@tirmar.example.pl', 'kierownik@tirmar.example.pl');
COMMIT;
