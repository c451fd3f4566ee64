/* Pairs of stock-correction postings and their movement documents, rebuilt by the PR copy wizard for the
   chosen period and read back for the chosen PR number. */
CREATE TABLE PR_LISTA (
  LP            INTEGER NOT NULL,
  QKF151_BRANCH INTEGER,
  QKF151_NRPR   INTEGER,
  QKF151_AMOUNT NUMERIC(18,4),
  QKF151_DATE   DATE,
  QKF102_BRANCH INTEGER,
  QKF102_NRDOK  INTEGER,
  QKF102_AMOUNT NUMERIC(18,4),
  QKF102_DATE   DATE
);
CREATE INDEX IX_PR_LISTA_NRPR ON PR_LISTA (QKF151_NRPR);

COMMIT;
