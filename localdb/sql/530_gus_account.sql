/* The customers invoiced in a period with the tax-number register's answer beside their own data: rebuilt
   by the host copy of each check, the register columns written back per customer. ID orders the rows as
   they came from the host. */
CREATE GENERATOR GEN_GUS_ACCOUNT_ID;

CREATE TABLE GUS_ACCOUNT (
  ID                 INTEGER NOT NULL PRIMARY KEY,
  CRCUNO             INTEGER,
  CSCNMZ             VARCHAR(45),
  CSSAD1             VARCHAR(35),
  CSSAD2             VARCHAR(35),
  CSADD3             VARCHAR(35),
  CSCITY             VARCHAR(25),
  CSPSCD             VARCHAR(10),
  CSTEL1             VARCHAR(20),
  CRBRN2             VARCHAR(3),
  CRBALN             NUMERIC(13,2),
  CRCRDL             NUMERIC(13,2),
  CRVATN             VARCHAR(20),
  CSCUSH             VARCHAR(20),
  FXIDAT             DATE,
  GUS_NIP            VARCHAR(98),
  GUS_NAZWA_SKROCONA VARCHAR(98),
  GUS_NAZWA_PELNA    VARCHAR(298),
  GUS_REGON          VARCHAR(98),
  GUS_WOJ            VARCHAR(98),
  GUS_POWIAT         VARCHAR(98),
  GUS_GMINA          VARCHAR(98),
  GUS_MIASTO         VARCHAR(98),
  GUS_MIEJSC         VARCHAR(98),
  GUS_KOD_POCZ       VARCHAR(98),
  GUS_ULICA          VARCHAR(98),
  GUS_BUDYNEK        VARCHAR(98),
  GUS_LOKAL          VARCHAR(98),
  GUS_ADRES          VARCHAR(98),
  GUS_TELEFON        VARCHAR(98),
  OD_DATY            DATE,
  DO_DATY            DATE,
  CR_DATE            DATE
);

SET TERM ^ ;
CREATE TRIGGER GUS_ACCOUNT_BI FOR GUS_ACCOUNT ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_GUS_ACCOUNT_ID, 1);
END^
SET TERM ; ^

COMMIT;
