-- Main database (Lumivar) for the embedded engine.
--
-- Same conventions as till.sql: text columns COLLATE MSSQL_CI with the server's width
-- checked, numbers INTEGER or REAL, identity columns INTEGER PRIMARY KEY.

CREATE TABLE STKMaster (
  [RecID]        INTEGER PRIMARY KEY,
  [CO]           TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [StockCode]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [LinkCode]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([LinkCode], ' ')) <= 25),
  [StockType]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockType], ' ')) <= 1),
  [Description1] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description1], ' ')) <= 60),
  [Description2] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description2], ' ')) <= 50),
  [Description3] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description3], ' ')) <= 50),
  [Barcode]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Barcode], ' ')) <= 25),
  [SuppCode]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SuppCode], ' ')) <= 25),
  [KitFunction]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([KitFunction], ' ')) <= 1),
  [Status]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Status], ' ')) <= 1),
  [Units]        INTEGER DEFAULT 0,
  [PackSize]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([PackSize], ' ')) <= 20),
  [DCItem]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DCItem], ' ')) <= 1),
  [BinLocation]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BinLocation], ' ')) <= 25),
  [CostCode]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CostCode], ' ')) <= 25),
  [Express]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Express], ' ')) <= 1),
  [TileItem]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TileItem], ' ')) <= 1),
  [SQMBox]       REAL DEFAULT 0,
  [AvgSalesQty]  REAL DEFAULT 0,
  [PrintLabel]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([PrintLabel], ' ')) <= 1),
  [Supplier]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Supplier], ' ')) <= 10),
  [DeptCode]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DeptCode], ' ')) <= 10),
  [LastCostExcl] REAL DEFAULT 0,
  [LastCostIncl] REAL DEFAULT 0,
  [AvgCostExcl]  REAL DEFAULT 0,
  [AvgCostIncl]  REAL DEFAULT 0,
  [QtyDecimal]   INTEGER DEFAULT 0,
  [Variant]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Variant], ' ')) <= 20),
  [Singles]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Singles], ' ')) <= 10)
);
CREATE INDEX IX_STKMaster_1 ON STKMaster ([CO], [Branch], [StockCode], [LinkCode]);
CREATE INDEX IX_STKMaster_2 ON STKMaster ([CO], [Branch], [Barcode]);
CREATE INDEX IX_STKMaster_3 ON STKMaster ([CO], [Branch], [LinkCode]);
CREATE INDEX IX_STKMaster_4 ON STKMaster ([CO], [Branch], [SuppCode]);
-- The stock browser reads items in description order and filters on the codes and
-- flags: with them in the index, a search with few matches reads few rows of the table.
CREATE INDEX IX_STKMaster_5 ON STKMaster ([CO], [Branch], [Description1], [RecID], [StockType], [Status], [Barcode], [SuppCode]);

CREATE TABLE STKAltBarCodes (
  [CO]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [Barcode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Barcode], ' ')) <= 25),
  [StockCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [LinkCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([LinkCode], ' ')) <= 25)
);
CREATE INDEX IX_STKAltBarCodes_1 ON STKAltBarCodes ([CO], [Branch], [Barcode]);

CREATE TABLE STKAltSuppliers (
  [CO]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [StockCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [LinkCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([LinkCode], ' ')) <= 25),
  [Supplier]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Supplier], ' ')) <= 10),
  [SuppCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SuppCode], ' ')) <= 25)
);
CREATE INDEX IX_STKAltSuppliers_1 ON STKAltSuppliers ([CO], [Branch], [StockCode]);
CREATE INDEX IX_STKAltSuppliers_2 ON STKAltSuppliers ([CO], [Branch], [LinkCode]);

CREATE TABLE STKPrice (
  [RecID]      INTEGER PRIMARY KEY,
  [CO]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [StockCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [LinkCode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([LinkCode], ' ')) <= 25),
  [PriceCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([PriceCode], ' ')) <= 10),
  [Excl]       REAL DEFAULT 0,
  [Incl]       REAL DEFAULT 0,
  [FromDate]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([FromDate], ' ')) <= 10),
  [ToDate]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ToDate], ' ')) <= 10),
  [MUP]        REAL DEFAULT 0,
  [GP]         REAL DEFAULT 0,
  [DiscP]      REAL DEFAULT 0,
  [DiscV]      REAL DEFAULT 0,
  [MaxDiscP]   REAL DEFAULT 0,
  [MaxDiscV]   REAL DEFAULT 0,
  [DefaultMUP] REAL DEFAULT 0,
  [DefaultGP]  REAL DEFAULT 0,
  [PriceRule]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([PriceRule], ' ')) <= 10),
  [Rounding]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Rounding], ' ')) <= 10)
);
-- Excl and Incl too: the stock browser joins prices and groups by them without a sort.
CREATE INDEX IX_STKPrice_1 ON STKPrice ([CO], [Branch], [StockCode], [LinkCode], [PriceCode], [Excl], [Incl]);

CREATE TABLE STKBalance (
  [CO]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [StockCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [WH]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([WH], ' ')) <= 10),
  [Onhand]     REAL DEFAULT 0,
  [PurOrder]   REAL DEFAULT 0,
  [SalesOrder] REAL DEFAULT 0,
  [Dispatch]   REAL DEFAULT 0,
  [Laybye]     REAL DEFAULT 0
);
CREATE INDEX IX_STKBalance_1 ON STKBalance ([CO], [Branch], [StockCode], [WH]);

CREATE TABLE STKGRVHead (
  [CO]           TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [TxTp]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TxTp], ' ')) <= 10),
  [GRVNo]        INTEGER DEFAULT 0,
  [Account]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Account], ' ')) <= 10),
  [GRVDate]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GRVDate], ' ')) <= 10),
  [DocNo]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DocNo], ' ')) <= 20),
  [DocDate]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DocDate], ' ')) <= 10),
  [DocType]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DocType], ' ')) <= 1),
  [DocReference] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DocReference], ' ')) <= 20),
  [DocTotalExcl] REAL DEFAULT 0,
  [DocTotalIncl] REAL DEFAULT 0,
  [DocTax]       REAL DEFAULT 0,
  [OrderNo]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([OrderNo], ' ')) <= 10),
  [GRVStatus]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GRVStatus], ' ')) <= 1),
  [TaxIndicator] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TaxIndicator], ' ')) <= 1),
  [WH]           TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([WH], ' ')) <= 10),
  [AuthDate]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AuthDate], ' ')) <= 10),
  [AuthUser]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AuthUser], ' ')) <= 10),
  [GRVTotalExcl] REAL DEFAULT 0,
  [GRVTotalIncl] REAL DEFAULT 0,
  [GRVTax]       REAL DEFAULT 0,
  [GRVDiscount]  REAL DEFAULT 0,
  [CCYCode]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CCYCode], ' ')) <= 5),
  [CCYRate]      REAL DEFAULT 0
);
CREATE INDEX IX_STKGRVHead_1 ON STKGRVHead ([CO], [Branch], [TxTp], [GRVNo]);
CREATE INDEX IX_STKGRVHead_2 ON STKGRVHead ([CO], [Branch], [Account], [TxTp], [GRVNo]);

CREATE TABLE STKGRVDetl (
  [CO]               TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]           TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [TxTp]             TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TxTp], ' ')) <= 10),
  [GRVNo]            INTEGER DEFAULT 0,
  [LineNo]           INTEGER DEFAULT 0,
  [StockCode]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [LinkCode]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([LinkCode], ' ')) <= 25),
  [Description1]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description1], ' ')) <= 60),
  [Units]            INTEGER DEFAULT 0,
  [PackSize]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([PackSize], ' ')) <= 20),
  [RecvQty]          REAL DEFAULT 0,
  [RecvFreeQty]      REAL DEFAULT 0,
  [RecvPrice]        REAL DEFAULT 0,
  [RecvDiscount]     REAL DEFAULT 0,
  [RecvTax]          REAL DEFAULT 0,
  [RecvTotal]        REAL DEFAULT 0,
  [RecvDocCharges]   REAL DEFAULT 0,
  [RecvDocDisc]      REAL DEFAULT 0,
  [RecvCCYPrice]     REAL DEFAULT 0,
  [RecvCCYDiscount]  REAL DEFAULT 0,
  [RecvCCYTax]       REAL DEFAULT 0,
  [RecvCCYTotalIncl] REAL DEFAULT 0,
  [RecvCCYTotalExcl] REAL DEFAULT 0,
  [GRVDate]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GRVDate], ' ')) <= 10),
  [Barcode]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Barcode], ' ')) <= 25),
  [SuppCode]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SuppCode], ' ')) <= 25),
  [ReturnLine]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ReturnLine], ' ')) <= 1),
  [RecvCases]        INTEGER DEFAULT 0,
  [InvCases]         INTEGER DEFAULT 0,
  [ScaleType]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ScaleType], ' ')) <= 1),
  [SizeItem]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SizeItem], ' ')) <= 1)
);
CREATE INDEX IX_STKGRVDetl_1 ON STKGRVDetl ([CO], [Branch], [GRVNo], [TxTp], [LineNo]);
CREATE INDEX IX_STKGRVDetl_2 ON STKGRVDetl ([CO], [Branch], [StockCode], [LinkCode], [TxTp], [GRVNo]);

CREATE TABLE STKGRVDSizes (
  [CO]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [TxTp]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TxTp], ' ')) <= 10),
  [GRVNo]     INTEGER DEFAULT 0,
  [StockCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [LinkCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([LinkCode], ' ')) <= 25),
  [RecId]     INTEGER PRIMARY KEY,
  [SizeCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SizeCode], ' ')) <= 25),
  [Quantity]  REAL DEFAULT 0,
  [CostExcl]  REAL DEFAULT 0,
  [CostIncl]  REAL DEFAULT 0
);
CREATE INDEX IX_STKGRVDSizes_1 ON STKGRVDSizes ([CO], [Branch], [TxTp], [GRVNo], [StockCode], [LinkCode]);

CREATE TABLE STKGRVDSer (
  [CO]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [TxTp]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TxTp], ' ')) <= 10),
  [GRVNo]     INTEGER DEFAULT 0,
  [StockCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [LinkCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([LinkCode], ' ')) <= 25),
  [LineNo]    INTEGER DEFAULT 0,
  [SerialNo]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SerialNo], ' ')) <= 25)
);
CREATE INDEX IX_STKGRVDSer_1 ON STKGRVDSer ([CO], [Branch], [TxTp], [GRVNo], [LineNo]);

CREATE TABLE STKGRVDPrice (
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [TxTp]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TxTp], ' ')) <= 10),
  [GRVNo]       INTEGER DEFAULT 0,
  [StockCode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [LinkCode]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([LinkCode], ' ')) <= 25),
  [PriceCode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([PriceCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [Excl]        REAL DEFAULT 0,
  [Incl]        REAL DEFAULT 0,
  [MUP]         REAL DEFAULT 0,
  [GP]          REAL DEFAULT 0,
  [OldExcl]     REAL DEFAULT 0,
  [OldIncl]     REAL DEFAULT 0,
  [OldMUP]      REAL DEFAULT 0,
  [OldGP]       REAL DEFAULT 0
);
CREATE INDEX IX_STKGRVDPrice_1 ON STKGRVDPrice ([CO], [Branch], [TxTp], [GRVNo], [StockCode], [LinkCode], [PriceCode]);

CREATE TABLE STKGRVDDisc (
  [CO]           TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [GRVNo]        INTEGER DEFAULT 0,
  [StockCode]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [LinkCode]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([LinkCode], ' ')) <= 25),
  [SeqNo]        INTEGER DEFAULT 0,
  [Description]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [DiscType]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DiscType], ' ')) <= 1),
  [DiscValue]    REAL DEFAULT 0,
  [Discount]     REAL DEFAULT 0,
  [DiscountIncl] REAL DEFAULT 0,
  [CCYTotal]     REAL DEFAULT 0,
  [CCYRate]      REAL DEFAULT 0
);
CREATE INDEX IX_STKGRVDDisc_1 ON STKGRVDDisc ([CO], [Branch], [GRVNo], [StockCode], [LinkCode], [SeqNo]);

CREATE TABLE STKCprHdr (
  [RECID]       INTEGER PRIMARY KEY,
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [CprNo]       INTEGER DEFAULT 0,
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [FromDate]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([FromDate], ' ')) <= 10),
  [ToDate]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ToDate], ' ')) <= 10),
  [CPRTYPE]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CPRTYPE], ' ')) <= 10),
  [DTODATE]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DTODATE], ' ')) <= 10),
  [DTOTIME]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DTOTIME], ' ')) <= 8),
  [DTOUSER]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DTOUSER], ' ')) <= 10),
  [DTOMACID]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DTOMACID], ' ')) <= 20),
  [DEBCOMPANY]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DEBCOMPANY], ' ')) <= 10),
  [DEBBRANCH]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DEBBRANCH], ' ')) <= 10)
);
CREATE INDEX IX_STKCprHdr_1 ON STKCprHdr ([CO], [Branch], [CprNo]);

CREATE TABLE STKCprDet (
  [CO]           TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [CprNo]        INTEGER DEFAULT 0,
  [StockCode]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [LinkCode]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([LinkCode], ' ')) <= 25),
  [Description1] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description1], ' ')) <= 50),
  [PriceExcl]    REAL DEFAULT 0,
  [PriceIncl]    REAL DEFAULT 0,
  [FromQty]      REAL DEFAULT 0
);
CREATE INDEX IX_STKCprDet_1 ON STKCprDet ([CO], [Branch], [CprNo]);

CREATE TABLE SYSAudit (
  [CO]           TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [ModCode]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ModCode], ' ')) <= 10),
  [FormCode]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([FormCode], ' ')) <= 10),
  [FieldDesc]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([FieldDesc], ' ')) <= 50),
  [Account]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Account], ' ')) <= 10),
  [StockCode]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([StockCode], ' ')) <= 25),
  [LinkCode]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([LinkCode], ' ')) <= 25),
  [Description1] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description1], ' ')) <= 60),
  [DTODATE]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DTODATE], ' ')) <= 10),
  [DTOTIME]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DTOTIME], ' ')) <= 8)
);
CREATE INDEX IX_SYSAudit_1 ON SYSAudit ([CO], [Branch], [ModCode], [FormCode], [DTODATE]);

CREATE TABLE CRDMaster (
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [Account]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Account], ' ')) <= 10),
  [Name]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Name], ' ')) <= 50),
  [BusAddress1] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BusAddress1], ' ')) <= 50),
  [BusAddress2] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BusAddress2], ' ')) <= 50),
  [BusAddress3] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BusAddress3], ' ')) <= 50),
  [BusAddress4] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BusAddress4], ' ')) <= 50),
  [BusPostCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BusPostCode], ' ')) <= 10),
  [GRVAutoGLOG] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GRVAutoGLOG], ' ')) <= 1)
);
CREATE INDEX IX_CRDMaster_1 ON CRDMaster ([CO], [Branch], [Account]);
