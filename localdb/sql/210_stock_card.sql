/* The stock card: the stock movements of the chosen period (current and archive files of the host), copied
   in by the report and totalled per branch, day and movement group. The database fills the row number, the
   duplicate mark, the value at average cost that the sheets total, and the movement's text. */
CREATE TABLE QKF102 (
  ID          INTEGER NOT NULL,
  DXCS06      INTEGER,
  DXBRNN      INTEGER,
  DXSTKM      INTEGER,
  DXINVD      DATE,
  DXTRQY      NUMERIC(11,3),
  DXAVCS      NUMERIC(13,4),
  DXTRND      NUMERIC(13,2),
  DXPRPR      VARCHAR(3),
  DXPRTN      VARCHAR(27),
  DXMM02      VARCHAR(2),
  DXTRNC      NUMERIC(13,4),
  DXDATP      DATE,
  DXTIMP      INTEGER,
  DXCDE2      VARCHAR(1),
  DXPCCZ      VARCHAR(2),
  DXREFN      VARCHAR(15),
  DXCP03      INTEGER,
  JLCA20      VARCHAR(20),
  DXSUCD      VARCHAR(6),
  IMBRNM      VARCHAR(30),
  DVPDE1      VARCHAR(30),
  DXSPRC      NUMERIC(13,4),
  DXCDE3      VARCHAR(2),
  DXLNNO      INTEGER,
  I9EXIN      VARCHAR(35),
  IS_DELETED  SMALLINT DEFAULT 0 NOT NULL,
  AMOUNT_AV   NUMERIC(18,4),
  TXT         VARCHAR(40),
  CONSTRAINT PK_QKF102 PRIMARY KEY (ID)
);
CREATE INDEX IX_QKF102_BRANCH_DAY ON QKF102 (DXBRNN, DXDATP);

CREATE GENERATOR GEN_QKF102_ID;

SET TERM ^ ;
/* amount_AV: quantity times the average cost, as the host booked it (a credit keeps its sign). TXT: the
   movement's document and reference, "Korekta" for a credit. */
CREATE TRIGGER QKF102_BI FOR QKF102 ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  NEW.ID = GEN_ID(GEN_QKF102_ID, 1);
  NEW.IS_DELETED = 0;
  NEW.AMOUNT_AV = COALESCE(NEW.DXTRQY, 0) * COALESCE(NEW.DXAVCS, 0);
  NEW.TXT = TRIM(IIF(NEW.DXCDE2 = 'C', 'Korekta ', 'Dok. ') || COALESCE(NEW.DXSTKM, 0) || ' '
                 || COALESCE(TRIM(NEW.DXREFN), ''));
END^
SET TERM ; ^

COMMIT;
