/* The WM hours calculator's copies of the importer's query library: the dealer's sales plan (every row of
   the dealer, marked branch '1' by the copy) and the month's frozen available hours of the dealer key and
   branch. Each copy replaces the whole content of its table (CopyTable). */

CREATE TABLE BP_RKN_SALES1 (
  BP_LIB     VARCHAR(4),
  BP_BRANCH  VARCHAR(3),
  BP_DEALER  INTEGER,
  BP_YEAR    VARCHAR(4),
  BP_MONTH   VARCHAR(4),
  BP_UP_DATE DATE,
  BP_UP_TIME TIME,
  BP_DESC    VARCHAR(40),
  BP_LADA    NUMERIC(13,2),
  BP_W_P_E   NUMERIC(13,2),
  BP_W_P_W   NUMERIC(13,2),
  BP_W_P_C   NUMERIC(13,2),
  BP_W_P_I   NUMERIC(13,2),
  BP_W_L_E   NUMERIC(13,2),
  BP_W_L_W   NUMERIC(13,2),
  BP_W_L_C   NUMERIC(13,2),
  BP_W_L_I   NUMERIC(13,2),
  BP_W_L_VAS NUMERIC(13,2),
  BP_W_H_E   INTEGER,
  BP_W_H_W   INTEGER,
  BP_W_H_C   INTEGER,
  BP_W_H_I   INTEGER,
  BP_W_H_VAS INTEGER,
  BP_W_P_PW  NUMERIC(13,2),
  BP_W_L_PW  NUMERIC(13,2),
  BP_W_H_PW  INTEGER
);

CREATE TABLE CALC_WM_AVAIL_HOURS (
  CALC_LIB         VARCHAR(4),
  CALC_BRANCH      INTEGER,
  CALC_DEALER_NO   VARCHAR(2),
  CALC_YEAR        INTEGER,
  CALC_MONTH       INTEGER,
  CALC_AVAIL_HOURS NUMERIC(9,2),
  CALC_DATE        DATE,
  CALC_TIME        TIME,
  CALC_USERID      VARCHAR(10)
);
