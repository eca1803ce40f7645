-- Till database (LumivarTILL) for the embedded engine.
--
-- Text columns compare as the shops' SQL Server does (MSSQL_CI: case folded, trailing
-- blanks ignored) and refuse a value longer than the server column would hold. Number
-- columns are INTEGER or REAL so that quoted numbers ('202612') compare and sort as
-- numbers. Identity columns are INTEGER PRIMARY KEY.
--
-- Open with the MSSQL_CI collation registered (sqlsrv::registerCollation).

CREATE TABLE SysUser (
  [UserCode]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserCode], ' ')) <= 10),
  [UserPswd]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserPswd], ' ')) <= 10),
  [Status]           TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Status], ' ')) <= 1),
  [UserName]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserName], ' ')) <= 50),
  [DefCO]            TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DefCO], ' ')) <= 10),
  [DefBranch]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DefBranch], ' ')) <= 10),
  [DefWH]            TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DefWH], ' ')) <= 10),
  [DefSalesrep]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DefSalesrep], ' ')) <= 10),
  [DefAccount]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DefAccount], ' ')) <= 10),
  [DefTillNo]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DefTillNo], ' ')) <= 10),
  [UserGroup]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserGroup], ' ')) <= 10),
  [Supervisor]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Supervisor], ' ')) <= 1),
  [SuperCardNo]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SuperCardNo], ' ')) <= 20),
  [AllowCash]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowCash], ' ')) <= 1),
  [AllowCheques]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowCheques], ' ')) <= 1),
  [AllowCreditCards] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowCreditCards], ' ')) <= 1),
  [AllowVouchers]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowVouchers], ' ')) <= 1),
  [AllowTransfers]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowTransfers], ' ')) <= 1),
  [AllowTenderType1] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowTenderType1], ' ')) <= 1),
  [AllowTenderType2] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowTenderType2], ' ')) <= 1),
  [AllowTenderType3] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowTenderType3], ' ')) <= 1),
  [AllowTenderType4] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowTenderType4], ' ')) <= 1),
  [TenderType1]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TenderType1], ' ')) <= 10),
  [TenderType2]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TenderType2], ' ')) <= 10),
  [TenderType3]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TenderType3], ' ')) <= 10),
  [TenderType4]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TenderType4], ' ')) <= 10),
  [LimitCash]        REAL DEFAULT 0,
  [LimitCheques]     REAL DEFAULT 0,
  [LimitCreditCards] REAL DEFAULT 0,
  [LimitVouchers]    REAL DEFAULT 0,
  [LimitTransfers]   REAL DEFAULT 0,
  [LimitTenderType1] REAL DEFAULT 0,
  [LimitTenderType2] REAL DEFAULT 0,
  [LimitTenderType3] REAL DEFAULT 0,
  [LimitTenderType4] REAL DEFAULT 0,
  [TenderForm1]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TenderForm1], ' ')) <= 20),
  [TenderForm2]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TenderForm2], ' ')) <= 20),
  [TenderForm3]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TenderForm3], ' ')) <= 20),
  [TenderForm4]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TenderForm4], ' ')) <= 20),
  [AllowViewCost]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowViewCost], ' ')) <= 1),
  [AllowViewProfit]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowViewProfit], ' ')) <= 1),
  [DefaultPrinter]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DefaultPrinter], ' ')) <= 100)
);
CREATE INDEX IX_SysUser_1 ON SysUser ([UserCode]);

CREATE TABLE SysUserGroup (
  [CO]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [UserGroup] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserGroup], ' ')) <= 10),
  [GroupType] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GroupType], ' ')) <= 10),
  [GroupDesc] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GroupDesc], ' ')) <= 50)
);
CREATE INDEX IX_SysUserGroup_1 ON SysUserGroup ([CO], [UserGroup]);

CREATE TABLE SYSGrpParam (
  [ModCode]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ModCode], ' ')) <= 10),
  [UserGroup]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserGroup], ' ')) <= 10),
  [ParamNo]    INTEGER DEFAULT 0,
  [ParamValue] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ParamValue], ' ')) <= 100)
);
CREATE INDEX IX_SYSGrpParam_1 ON SYSGrpParam ([ModCode], [UserGroup], [ParamNo]);

CREATE TABLE SysUserParam (
  [CO]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [ModCode]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ModCode], ' ')) <= 10),
  [UserCode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserCode], ' ')) <= 10),
  [ParamNo]    INTEGER DEFAULT 0,
  [ParamValue] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ParamValue], ' ')) <= 100)
);
CREATE INDEX IX_SysUserParam_1 ON SysUserParam ([CO], [Branch], [ModCode], [UserCode], [ParamNo]);

CREATE TABLE SYSGrpAccess (
  [CO]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [UserGroup] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserGroup], ' ')) <= 10),
  [ModCode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ModCode], ' ')) <= 10),
  [AccessNo]  INTEGER DEFAULT 0,
  [Options]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Options], ' ')) <= 10)
);
CREATE INDEX IX_SYSGrpAccess_1 ON SYSGrpAccess ([CO], [UserGroup], [ModCode], [AccessNo]);

CREATE TABLE SYSUserAccess (
  [CO]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [UserCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserCode], ' ')) <= 10),
  [ModCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ModCode], ' ')) <= 10),
  [AccessNo] INTEGER DEFAULT 0,
  [Options]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Options], ' ')) <= 10)
);
CREATE INDEX IX_SYSUserAccess_1 ON SYSUserAccess ([CO], [Branch], [UserCode], [ModCode], [AccessNo]);

CREATE TABLE SysParameter (
  [CO]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [ModCode]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ModCode], ' ')) <= 10),
  [UserCode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserCode], ' ')) <= 10),
  [ParamNo]    INTEGER DEFAULT 0,
  [ParamName]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ParamName], ' ')) <= 50),
  [ParamValue] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ParamValue], ' ')) <= 100)
);
CREATE INDEX IX_SysParameter_1 ON SysParameter ([CO], [Branch], [ModCode], [UserCode], [ParamNo]);

CREATE TABLE SysCompany (
  [CO]             TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [COName]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COName], ' ')) <= 50),
  [COBusAddress1]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COBusAddress1], ' ')) <= 50),
  [COBusAddress2]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COBusAddress2], ' ')) <= 50),
  [COBusAddress3]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COBusAddress3], ' ')) <= 50),
  [COBusAddress4]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COBusAddress4], ' ')) <= 50),
  [COPostAddress1] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COPostAddress1], ' ')) <= 50),
  [COPostAddress2] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COPostAddress2], ' ')) <= 50),
  [COPostAddress3] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COPostAddress3], ' ')) <= 50),
  [COPostAddress4] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COPostAddress4], ' ')) <= 50),
  [COPhone]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COPhone], ' ')) <= 20),
  [COFax]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COFax], ' ')) <= 20),
  [COEMail]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COEMail], ' ')) <= 100),
  [CORegNo]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CORegNo], ' ')) <= 20),
  [COVATNo]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COVATNo], ' ')) <= 20),
  [COWebSite]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COWebSite], ' ')) <= 100)
);
CREATE INDEX IX_SysCompany_1 ON SysCompany ([CO]);

CREATE TABLE SYSBranch (
  [CO]             TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [BRName]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRName], ' ')) <= 50),
  [BRBusAddress1]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRBusAddress1], ' ')) <= 50),
  [BRBusAddress2]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRBusAddress2], ' ')) <= 50),
  [BRBusAddress3]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRBusAddress3], ' ')) <= 50),
  [BRBusAddress4]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRBusAddress4], ' ')) <= 50),
  [BRPostAddress1] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRPostAddress1], ' ')) <= 50),
  [BRPostAddress2] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRPostAddress2], ' ')) <= 50),
  [BRPostAddress3] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRPostAddress3], ' ')) <= 50),
  [BRPostAddress4] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRPostAddress4], ' ')) <= 50),
  [BranchCategory] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BranchCategory], ' ')) <= 1),
  [BRTel]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRTel], ' ')) <= 20),
  [BRFax]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRFax], ' ')) <= 20),
  [BREMail]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BREMail], ' ')) <= 100),
  [BRWebSite]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BRWebSite], ' ')) <= 100),
  [BranchType]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BranchType], ' ')) <= 1),
  [ShortName]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ShortName], ' ')) <= 20),
  [ONLINE]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ONLINE], ' ')) <= 1),
  [TradingBranch]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TradingBranch], ' ')) <= 10)
);
CREATE INDEX IX_SYSBranch_1 ON SYSBranch ([CO], [Branch]);

CREATE TABLE SYSBRShare (
  [CO]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [SHCRD]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SHCRD], ' ')) <= 10),
  [SHSTK]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SHSTK], ' ')) <= 10),
  [SHDEB]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SHDEB], ' ')) <= 10),
  [SHGLG]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SHGLG], ' ')) <= 10),
  [SHVIP]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SHVIP], ' ')) <= 10)
);
CREATE INDEX IX_SYSBRShare_1 ON SYSBRShare ([CO], [Branch]);

CREATE TABLE POSTillMaster (
  [CO]             TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [TillNo]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TillNo], ' ')) <= 10),
  [CashupNo]       INTEGER DEFAULT 0,
  [Name]           TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Name], ' ')) <= 50),
  [CashierID]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CashierID], ' ')) <= 10),
  [Status]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Status], ' ')) <= 1),
  [ReturnTill]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ReturnTill], ' ')) <= 1),
  [ReliefTill]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ReliefTill], ' ')) <= 1),
  [ReturnVouchers] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ReturnVouchers], ' ')) <= 1),
  [AdminTill]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AdminTill], ' ')) <= 1),
  [ParkSalesOnly]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ParkSalesOnly], ' ')) <= 1),
  [ExpressTill]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ExpressTill], ' ')) <= 1)
);
CREATE INDEX IX_POSTillMaster_1 ON POSTillMaster ([CO], [Branch], [TillNo]);

CREATE TABLE SysCardDevices (
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [DefaultTill] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DefaultTill], ' ')) <= 10),
  [Status]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Status], ' ')) <= 1),
  [DeviceID]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DeviceID], ' ')) <= 20),
  [SerialNo]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SerialNo], ' ')) <= 30),
  [Issuer]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Issuer], ' ')) <= 30),
  [UniqueID]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UniqueID], ' ')) <= 50),
  [HostAddress] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([HostAddress], ' ')) <= 100)
);
CREATE INDEX IX_SysCardDevices_1 ON SysCardDevices ([CO], [Branch], [DefaultTill], [Status]);

CREATE TABLE SYSTender (
  [CO]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [TenderType] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TenderType], ' ')) <= 10),
  [TenderDesc] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TenderDesc], ' ')) <= 50)
);
CREATE INDEX IX_SYSTender_1 ON SYSTender ([CO], [TenderType]);

CREATE TABLE SYSTAX (
  [TaxCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TaxCode], ' ')) <= 5),
  [TaxDesc]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TaxDesc], ' ')) <= 50),
  [TaxRate]  REAL DEFAULT 0,
  [FromDate] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([FromDate], ' ')) <= 10),
  [ToDate]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ToDate], ' ')) <= 10)
);
CREATE INDEX IX_SYSTAX_1 ON SYSTAX ([TaxCode]);

CREATE TABLE SYSAP (
  [RECID]      INTEGER PRIMARY KEY,
  [CO]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [AP]         INTEGER DEFAULT 0,
  [FromDate]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([FromDate], ' ')) <= 10),
  [ToDate]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ToDate], ' ')) <= 10),
  [YearEnd]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([YearEnd], ' ')) <= 1),
  [YearEndRun] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([YearEndRun], ' ')) <= 1),
  [APActive]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([APActive], ' ')) <= 1),
  [APOpen]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([APOpen], ' ')) <= 1),
  [GLYear]     INTEGER DEFAULT 0
);
CREATE INDEX IX_SYSAP_1 ON SYSAP ([CO], [AP]);
CREATE INDEX IX_SYSAP_2 ON SYSAP ([CO], [FromDate], [ToDate]);

CREATE TABLE SysCodeMaster (
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [CodeType]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CodeType], ' ')) <= 10),
  [Code]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Code], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [UserFld2]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserFld2], ' ')) <= 50),
  [UserFld3]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UserFld3], ' ')) <= 50)
);
CREATE INDEX IX_SysCodeMaster_1 ON SysCodeMaster ([CO], [CodeType], [Code]);

CREATE TABLE SysPrices (
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [PriceCode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([PriceCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50)
);
CREATE INDEX IX_SysPrices_1 ON SysPrices ([CO], [PriceCode]);

CREATE TABLE SYSWH (
  [CO]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [WH]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([WH], ' ')) <= 10),
  [WHName] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([WHName], ' ')) <= 20)
);
CREATE INDEX IX_SYSWH_1 ON SYSWH ([CO], [Branch], [WH]);

CREATE TABLE SYSMESSAGE (
  [CO]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [ModCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ModCode], ' ')) <= 10),
  [MsgCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([MsgCode], ' ')) <= 10),
  [MsgName] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([MsgName], ' ')) <= 50),
  [MsgText] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([MsgText], ' ')) <= 250)
);
CREATE INDEX IX_SYSMESSAGE_1 ON SYSMESSAGE ([CO], [Branch], [ModCode], [MsgCode]);

CREATE TABLE DEBBALANCE (
  [CO]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [Account] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Account], ' ')) <= 10),
  [AP]      INTEGER DEFAULT 0,
  [DCURR]   REAL DEFAULT 0,
  [D030]    REAL DEFAULT 0,
  [D060]    REAL DEFAULT 0,
  [D090]    REAL DEFAULT 0,
  [D120]    REAL DEFAULT 0,
  [D150]    REAL DEFAULT 0,
  [D180]    REAL DEFAULT 0,
  [DOver]   REAL DEFAULT 0
);
CREATE INDEX IX_DEBBALANCE_1 ON DEBBALANCE ([CO], [Branch], [Account], [AP]);

CREATE TABLE SysRepTemplates (
  [RepName]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([RepName], ' ')) <= 50),
  [Description]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 100),
  [Template]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Template], ' ')) <= 100),
  [SQL01]          TEXT COLLATE MSSQL_CI DEFAULT '',
  [SQL02]          TEXT COLLATE MSSQL_CI DEFAULT '',
  [SQL03]          TEXT COLLATE MSSQL_CI DEFAULT '',
  [SQL04]          TEXT COLLATE MSSQL_CI DEFAULT '',
  [SQL05]          TEXT COLLATE MSSQL_CI DEFAULT '',
  [OrderBy01]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([OrderBy01], ' ')) <= 250),
  [OrderBy02]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([OrderBy02], ' ')) <= 250),
  [OrderBy03]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([OrderBy03], ' ')) <= 250),
  [OrderBy04]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([OrderBy04], ' ')) <= 250),
  [OrderBy05]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([OrderBy05], ' ')) <= 250),
  [GroupBy01]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GroupBy01], ' ')) <= 250),
  [GroupBy02]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GroupBy02], ' ')) <= 250),
  [GroupBy03]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GroupBy03], ' ')) <= 250),
  [GroupBy04]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GroupBy04], ' ')) <= 250),
  [GroupBy05]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GroupBy05], ' ')) <= 250),
  [ReportTemplate] BLOB
);
CREATE INDEX IX_SysRepTemplates_1 ON SysRepTemplates ([RepName]);

CREATE TABLE SysRepImages (
  [CO]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [ImageCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ImageCode], ' ')) <= 20),
  [ImageData] BLOB
);
CREATE INDEX IX_SysRepImages_1 ON SysRepImages ([CO], [ImageCode]);

-- Master tables read only by the lookup-list catalogue.

CREATE TABLE SYSSALESREPS (
  [RepCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([RepCode], ' ')) <= 10),
  [RepName] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([RepName], ' ')) <= 50),
  [CO]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10)
);

CREATE TABLE SYSBANK (
  [Name] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Name], ' ')) <= 50),
  [Code] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Code], ' ')) <= 10),
  [CO]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE SYSBUYER (
  [BuyerCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BuyerCode], ' ')) <= 10),
  [BuyerName] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BuyerName], ' ')) <= 50),
  [CO]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE SYSBudgetPeriods (
  [BudYear] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BudYear], ' ')) <= 4),
  [FromAP]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([FromAP], ' ')) <= 6),
  [ToAP]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ToAP], ' ')) <= 6),
  [CO]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [ModCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ModCode], ' ')) <= 10)
);

CREATE TABLE SysForms (
  [FormCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([FormCode], ' ')) <= 10),
  [FormName] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([FormName], ' ')) <= 50)
);

CREATE TABLE SYSCurrencyMst (
  [CCYCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CCYCode], ' ')) <= 5),
  [CCYName] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CCYName], ' ')) <= 50)
);

CREATE TABLE SYSTXTP (
  [TxTp]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TxTp], ' ')) <= 10),
  [TxTpDesc] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TxTpDesc], ' ')) <= 50),
  [ModCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ModCode], ' ')) <= 10),
  [TxTpType] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TxTpType], ' ')) <= 1),
  [AllowGL]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([AllowGL], ' ')) <= 1)
);

CREATE TABLE STKDept (
  [DeptCode]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DeptCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE STKSubDept (
  [SubDept]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SubDept], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [DeptCode]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DeptCode], ' ')) <= 10)
);

CREATE TABLE STKPACK (
  [PackSize]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([PackSize], ' ')) <= 20),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE STKMstGLPostGroup (
  [GroupCode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GroupCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE STKProperty (
  [PROPCODE]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([PROPCODE], ' ')) <= 10),
  [PROPDESCRIPTION] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([PROPDESCRIPTION], ' ')) <= 50),
  [CO]              TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [PROPNO]          INTEGER DEFAULT 0
);

CREATE TABLE STKProdGrowers (
  [GrowerCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GrowerCode], ' ')) <= 10),
  [GrowerName] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GrowerName], ' ')) <= 50),
  [CO]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10)
);

CREATE TABLE STKProdSites (
  [SiteCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SiteCode], ' ')) <= 10),
  [SiteName] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SiteName], ' ')) <= 50),
  [CO]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10)
);

CREATE TABLE CRDGROUPS (
  [GroupCode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GroupCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE CRDCLAIMRSN (
  [CLAIMCODE]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CLAIMCODE], ' ')) <= 10),
  [DESCRIPTION]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DESCRIPTION], ' ')) <= 50),
  [CO]               TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [UpdateStockValue] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UpdateStockValue], ' ')) <= 1),
  [UpdateRebate]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([UpdateRebate], ' ')) <= 1),
  [PriceDifference]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([PriceDifference], ' ')) <= 1),
  [OtherIncome]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([OtherIncome], ' ')) <= 1),
  [SettlementDisc]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([SettlementDisc], ' ')) <= 1),
  [TallyClaim]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TallyClaim], ' ')) <= 1)
);

CREATE TABLE CRDREBATECODE (
  [REBATECODE]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([REBATECODE], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE CRDCATEGORY (
  [CATEGORY]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CATEGORY], ' ')) <= 10),
  [DESCRIPTION] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DESCRIPTION], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE CRDBUYERS (
  [BuyerCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BuyerCode], ' ')) <= 10),
  [BuyerName] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BuyerName], ' ')) <= 50),
  [CO]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [BuyerType] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BuyerType], ' ')) <= 10)
);

CREATE TABLE CRDFILECATS (
  [CatCode]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CatCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE PURCARDRULE (
  [RuleCode]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([RuleCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE GLGBankMaster (
  [BankCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BankCode], ' ')) <= 10),
  [BankName] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BankName], ' ')) <= 50),
  [CO]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE GLGAccCategory (
  [GLCategory]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GLCategory], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE GLGCBTXTP (
  [TxTp]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TxTp], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [DrCr]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DrCr], ' ')) <= 2)
);

CREATE TABLE GLGCOSTCENTERMASTER (
  [CostCenter]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CostCenter], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE DEBAREA (
  [Area]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Area], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE DEBCATEGORY1 (
  [Category1]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Category1], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE DEBCATEGORY2 (
  [Category2]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Category2], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE DEBGROUP (
  [CustGroup]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CustGroup], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE DEBREGION (
  [REGION]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([REGION], ' ')) <= 10),
  [DESCRIPTION] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DESCRIPTION], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE DEBROUTE (
  [ROUTE]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ROUTE], ' ')) <= 10),
  [DESCRIPTION] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DESCRIPTION], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE DEBCRMMASTER (
  [CRMCODE]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CRMCODE], ' ')) <= 10),
  [CRMNAME]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CRMNAME], ' ')) <= 50),
  [CO]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [DefBranch] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([DefBranch], ' ')) <= 10)
);

CREATE TABLE POSTillHistory (
  [CashupNo]   INTEGER DEFAULT 0,
  [CashupDate] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CashupDate], ' ')) <= 10),
  [CO]         TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [TillNo]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TillNo], ' ')) <= 10)
);

CREATE TABLE POSCashiers (
  [Name]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Name], ' ')) <= 50),
  [EmplNo] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([EmplNo], ' ')) <= 10),
  [CO]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [Status] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Status], ' ')) <= 1)
);

CREATE TABLE POSVIPCardTypes (
  [CardType]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CardType], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE POSVIPCategory (
  [VIPCatCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([VIPCatCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE POSVIPContracts (
  [VIPContCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([VIPContCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE POSVIPGrades (
  [VIPGradeCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([VIPGradeCode], ' ')) <= 10),
  [Description]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]           TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE POSVIPPackage (
  [VIPPackCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([VIPPackCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE FLTMaster (
  [RegNo]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([RegNo], ' ')) <= 20),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE FLTVehTypes (
  [VehType]     TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([VehType], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50),
  [CO]          TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10)
);

CREATE TABLE POSCOFTillMst (
  [COFTillNo] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([COFTillNo], ' ')) <= 10),
  [Name]      TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Name], ' ')) <= 50),
  [CO]        TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10)
);

CREATE TABLE SVMTechMaster (
  [TechCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TechCode], ' ')) <= 10),
  [TechName] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TechName], ' ')) <= 50),
  [CO]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10)
);

CREATE TABLE SVMTechBillCodes (
  [BillCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([BillCode], ' ')) <= 10),
  [CO]       TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CO], ' ')) <= 10),
  [Branch]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Branch], ' ')) <= 10),
  [TechCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([TechCode], ' ')) <= 10)
);

CREATE TABLE GSMCRDCategory (
  [Category]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Category], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50)
);

CREATE TABLE GSMCRDClaimRsn (
  [ClaimCode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([ClaimCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50)
);

CREATE TABLE GSMCRDGroups (
  [GroupCode]   TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([GroupCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50)
);

CREATE TABLE GSMCRDREBATECODE (
  [REBATECODE]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([REBATECODE], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50)
);

CREATE TABLE GSMVIPCardTypes (
  [CardType]    TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([CardType], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50)
);

CREATE TABLE GSMVIPCategory (
  [VIPCatCode]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([VIPCatCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50)
);

CREATE TABLE GSMVIPContracts (
  [VIPContCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([VIPContCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50)
);

CREATE TABLE GSMVIPGrades (
  [VIPGradeCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([VIPGradeCode], ' ')) <= 10),
  [Description]  TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50)
);

CREATE TABLE GSMVIPPackage (
  [VIPPackCode] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([VIPPackCode], ' ')) <= 10),
  [Description] TEXT COLLATE MSSQL_CI DEFAULT '' CHECK (length(rtrim([Description], ' ')) <= 50)
);
