/* Display names of the dealers' branches, shipped with the program: the branch label of the
   credit-card register and of the working-time statements. LIB is the dealer key (PL04).
   The names are written as UTF-8 literals. */
CREATE TABLE P_QKF220 (
  DEALER_NAME VARCHAR(60),
  LIB         VARCHAR(10) NOT NULL,
  BRANCH      INTEGER NOT NULL
);
CREATE INDEX P_QKF220_LIB_BRANCH ON P_QKF220 (LIB, BRANCH);

INSERT INTO P_QKF220 (DEALER_NAME, LIB, BRANCH) VALUES (_UTF8 'Auto-Truck Serwis Poznań', 'PL01', 1);
INSERT INTO P_QKF220 (DEALER_NAME, LIB, BRANCH) VALUES (_UTF8 'Auto-Truck Serwis Gniezno', 'PL01', 2);
INSERT INTO P_QKF220 (DEALER_NAME, LIB, BRANCH) VALUES (_UTF8 'Tir-Mar Wrocław', 'PL04', 1);
INSERT INTO P_QKF220 (DEALER_NAME, LIB, BRANCH) VALUES (_UTF8 'Tir-Mar Legnica', 'PL04', 2);
INSERT INTO P_QKF220 (DEALER_NAME, LIB, BRANCH) VALUES (_UTF8 'Truck-Centrum Bydgoszcz', 'PL02', 1);
INSERT INTO P_QKF220 (DEALER_NAME, LIB, BRANCH) VALUES (_UTF8 'Truck-Centrum Toruń', 'PL02', 2);
INSERT INTO P_QKF220 (DEALER_NAME, LIB, BRANCH) VALUES (_UTF8 'Grupa Północ Gdańsk', 'PL11', 1);
INSERT INTO P_QKF220 (DEALER_NAME, LIB, BRANCH) VALUES (_UTF8 'Grupa Północ Elbląg', 'PL11', 2);
COMMIT;
